/*
 * Guards pairing with a six-digit code and tracks wrong codes per peer address. attempt checks for
 * a lock first, then compares the code; a wrong one updates the address's record, locks it after a
 * streak with a lock that doubles each time up to a ceiling, and may replace the code. Records are
 * capped, and when none can be given up, newcomers share the kOtherAddresses record. report sums
 * the wrong codes up for the desk.
 */
#include "webremote/PairingGate.h"

#include "platform/Clock.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace {

// An IPv4 peer of a dual-stack socket reads as its plain address, so that it is one address.
QString plainAddress(const QString& peer)
{
    static const QString mapped = QStringLiteral("::ffff:");
    // The "::ffff:" prefix before a dotted four-part address is dropped, so one IPv4 peer never
    // holds two records.
    if (peer.startsWith(mapped, Qt::CaseInsensitive) && peer.count(QLatin1Char('.')) == 3)
        return peer.mid(mapped.size());
    return peer;
}

constexpr int kAddressesReported = 3;

} // namespace

PairingGate::PairingGate(const Clock& clock) : clock_(clock)
{
    newCode();
}

void PairingGate::newCode()
{
    // bounded() draws without the bias of a plain modulo.
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1'000'000), 6, 10, QLatin1Char('0'));
    wrongForThisCode_ = 0;
}

void PairingGate::newCodeAtDesk()
{
    // Lifts every lock and wrong streak but keeps each address's lock count and wrong total.
    for (Address& a : addresses_) {
        a.lockedUntilMs = 0;
        a.wrongInARow = 0;
    }
    newCode();
}

bool PairingGate::locked(const Address& address) const
{
    return address.lockedUntilMs > clock_.nowMs();
}

int PairingGate::recordIndex(const QString& peer) const
{
    const auto at = [this](auto found) {
        return found == addresses_.end() ? -1 : int(found - addresses_.begin());
    };
    const int known = at(
        std::find_if(addresses_.begin(), addresses_.end(), [&](const Address& a) { return a.peer == peer; }));
    // A known address gives its index; with room left an unknown one gives -1, and recordOf
    // appends it.
    if (known >= 0 || int(addresses_.size()) < kMostAddresses)
        return known;
    // Every place taken: a new address is given one that holds no lock, or else shares the last.
    const bool placeFree = std::any_of(addresses_.begin(), addresses_.end(), [&](const Address& a) {
        return a.peer != kOtherAddresses && !locked(a);
    });
    if (placeFree)
        return -1;
    // With nothing evictable, a newcomer maps to the shared record and so inherits its lock in
    // lockedForMs; -1 while that record does not exist yet.
    return at(std::find_if(addresses_.begin(), addresses_.end(),
                           [](const Address& a) { return a.peer == kOtherAddresses; }));
}

PairingGate::Address& PairingGate::recordOf(const QString& peer)
{
    if (const int known = recordIndex(peer); known >= 0)
        return addresses_[std::size_t(known)];
    if (int(addresses_.size()) >= kMostAddresses) {
        // Out goes the address heard from longest ago that holds no lock.
        auto oldest = addresses_.end();
        for (auto a = addresses_.begin(); a != addresses_.end(); ++a)
            if (a->peer != kOtherAddresses && !locked(*a) &&
                (oldest == addresses_.end() || a->lastHeardMs < oldest->lastHeardMs))
                oldest = a;
        if (oldest != addresses_.end()) {
            *oldest = Address{peer};
            return *oldest;
        }
        // Every other record is locked: the shared record is appended, so the list holds at most
        // one more than kMostAddresses, and recordIndex finds it for later newcomers.
        addresses_.push_back(Address{kOtherAddresses});
        return addresses_.back();
    }
    addresses_.push_back(Address{peer});
    return addresses_.back();
}

std::int64_t PairingGate::lockedForMs(const QString& peer) const
{
    const int known = recordIndex(plainAddress(peer));
    if (known < 0 || !locked(addresses_[std::size_t(known)]))
        return 0;
    return addresses_[std::size_t(known)].lockedUntilMs - clock_.nowMs();
}

PairingGate::Result PairingGate::attempt(const QString& peer, const QString& code)
{
    const QString address = plainAddress(peer);
    // A locked address is turned away before the compare, so its guesses neither pair nor count.
    if (lockedForMs(address) > 0)
        return Result::Locked;
    // Every character compared, so that the time taken says nothing about how much was right.
    bool same = code.size() == code_.size();
    for (qsizetype i = 0; i < code_.size(); ++i)
        same &= i < code.size() && code[i] == code_[i];
    if (same) {
        newCode();
        return Result::Paired;
    }

    const std::int64_t now = clock_.nowMs();
    Address& a = recordOf(address);
    // An address quiet for as long as the longest lock starts again from the first lock.
    if (a.lastHeardMs + kLongestLockMs < now && !locked(a))
        a.locks = 0;
    a.lastHeardMs = now;
    ++a.wrongCodes;
    ++wrongCodes_;
    // Wrong codes from all addresses count against the current code, so guesses spread over many
    // addresses still replace it.
    bool changeCode = ++wrongForThisCode_ >= kWrongCodesPerCode;
    if (++a.wrongInARow >= kMostWrongCodes) {
        // Each lock doubles the last: kLockMs, then twice it, then four times, up to
        // kLongestLockMs; the shift stops at 16 to stay in range.
        a.lockedUntilMs = now + std::min(kLongestLockMs, kLockMs << std::min(a.locks, 16));
        a.wrongInARow = 0;
        ++a.locks;
        changeCode = true;
    }
    if (changeCode)
        newCode();
    return Result::Wrong;
}

QString PairingGate::report() const
{
    // Nothing to report until a wrong code has been seen.
    if (wrongCodes_ == 0)
        return {};
    std::vector<const Address*> most;
    for (const Address& a : addresses_)
        most.push_back(&a);
    const auto shown = std::min<std::size_t>(most.size(), kAddressesReported);
    // Only the three addresses with the most wrong codes are ordered, giving e.g. "5 wrong codes:
    // p 3, q 2 (locked)", then "N more" for the rest.
    std::partial_sort(most.begin(), most.begin() + qsizetype(shown), most.end(),
                      [](const Address* x, const Address* y) { return x->wrongCodes > y->wrongCodes; });
    QStringList parts;
    for (std::size_t i = 0; i < shown; ++i)
        parts << QStringLiteral("%1 %2%3")
                     .arg(most[i]->peer)
                     .arg(most[i]->wrongCodes)
                     .arg(locked(*most[i]) ? QStringLiteral(" (locked)") : QString());
    if (most.size() > shown)
        parts << QStringLiteral("%1 more").arg(most.size() - shown);
    return QStringLiteral("%1 wrong code%2: ").arg(wrongCodes_).arg(wrongCodes_ == 1 ? "" : "s") +
           parts.join(QStringLiteral(", "));
}
