#include "output/SacnSettings.h"

#include "engine/Values.h"
#include "output/SacnPacket.h"
#include "platform/SettingsStore.h"

#include <QUuid>
#include <cmath>

namespace sacn_settings {

namespace {

const QString kEnabled = QStringLiteral("SacnEnabled");
const QString kUniverse = QStringLiteral("SacnUniverse");
const QString kHost = QStringLiteral("SacnHost");
const QString kPriority = QStringLiteral("SacnPriority");
const QString kInterface = QStringLiteral("SacnInterface");
const QString kCid = QStringLiteral("SacnCid");

} // namespace

std::optional<int> wholeNumberIn(const QString& text, int lowest, int highest)
{
    const auto value = values::parseLocaleNumber(text.trimmed());
    if (!value || !std::isfinite(*value) || *value != std::floor(*value) || *value < lowest ||
        *value > highest)
        return std::nullopt;
    return int(*value);
}

SacnChoice read(const SettingsStore& store)
{
    const SacnChoice d;
    SacnChoice c;
    c.enabled = store.read(kEnabled, QStringLiteral("0")).trimmed() == QLatin1String("1");
    c.universe = wholeNumberIn(store.read(kUniverse, QString()), SacnPacket::kLowestUniverse,
                               SacnPacket::kHighestUniverse)
                     .value_or(d.universe);
    c.host = store.read(kHost, QString()).trimmed();
    c.priority = wholeNumberIn(store.read(kPriority, QString()), SacnChoice::kLowestPriority,
                               SacnChoice::kHighestPriority)
                     .value_or(d.priority);
    c.interfaceName = store.read(kInterface, QString()).trimmed();
    return c;
}

void write(SettingsStore& store, const SacnChoice& choice)
{
    store.write(kEnabled, choice.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    store.write(kUniverse, QString::number(choice.universe));
    store.write(kHost, choice.host);
    store.write(kPriority, QString::number(choice.priority));
    store.write(kInterface, choice.interfaceName);
}

QByteArray cid(SettingsStore& store)
{
    const QUuid stored(store.read(kCid, QString()).trimmed());
    if (!stored.isNull())
        return stored.toRfc4122();
    const QUuid made = QUuid::createUuid();
    store.write(kCid, made.toString());
    return made.toRfc4122();
}

} // namespace sacn_settings
