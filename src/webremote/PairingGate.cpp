#include "webremote/PairingGate.h"

#include "platform/Clock.h"

#include <QRandomGenerator>

PairingGate::PairingGate(const Clock& clock) : clock_(clock)
{
    newCode();
}

void PairingGate::newCode()
{
    // bounded() draws without the bias of a plain modulo.
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
}

std::int64_t PairingGate::lockedForMs() const
{
    if (!locked_)
        return 0;
    const std::int64_t left = lockedUntilMs_ - clock_.nowMs();
    return left > 0 ? left : 0;
}

PairingGate::Result PairingGate::attempt(const QString& code)
{
    if (locked_) {
        if (lockedForMs() > 0)
            return Result::Locked;
        locked_ = false;
        wrong_ = 0;
    }
    // Every character compared, so that the time taken says nothing about how much was right.
    bool same = code.size() == code_.size();
    for (qsizetype i = 0; i < code_.size(); ++i)
        same &= i < code.size() && code[i] == code_[i];
    if (same) {
        wrong_ = 0;
        newCode();
        return Result::Paired;
    }
    if (++wrong_ >= kMostWrongCodes) {
        locked_ = true;
        lockedUntilMs_ = clock_.nowMs() + kLockMs;
    }
    return Result::Wrong;
}
