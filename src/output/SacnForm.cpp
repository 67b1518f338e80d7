#include "output/SacnForm.h"

#include "output/SacnPacket.h"
#include "output/SacnSettings.h"

#include <QHostAddress>

SacnForm SacnForm::of(const SacnChoice& choice)
{
    return SacnForm{choice.enabled, QString::number(choice.universe), choice.host,
                    QString::number(choice.priority), choice.interfaceName};
}

std::variant<SacnChoice, QString> SacnForm::choice(const SacnChoice& current) const
{
    SacnChoice c;
    c.enabled = enabled;
    c.host = hostText.trimmed();
    c.interfaceName = interfaceText.trimmed();
    const auto universe =
        sacn_settings::wholeNumberIn(universeText, SacnPacket::kLowestUniverse, SacnPacket::kHighestUniverse);
    const auto priority =
        sacn_settings::wholeNumberIn(priorityText, SacnChoice::kLowestPriority, SacnChoice::kHighestPriority);
    c.universe = universe.value_or(current.universe);
    c.priority = priority.value_or(current.priority);
    if (!enabled) {
        if (!c.host.isEmpty() && QHostAddress(c.host).protocol() != QAbstractSocket::IPv4Protocol)
            c.host = current.host;
        return c;
    }
    const QString prefix = QStringLiteral("sACN not started: ");
    if (!universe)
        return prefix + QStringLiteral("the universe must be a whole number from 1 to 63999: ") +
               universeText.trimmed();
    if (!priority)
        return prefix + QStringLiteral("the priority must be a whole number from 1 to 200: ") +
               priorityText.trimmed();
    if (!c.host.isEmpty() && QHostAddress(c.host).protocol() != QAbstractSocket::IPv4Protocol)
        return prefix + QStringLiteral("the destination is not an IPv4 address: ") + c.host;
    return c;
}
