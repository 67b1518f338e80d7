#include "output/OlaChoice.h"

#include "output/SacnSettings.h"
#include "platform/SettingsStore.h"

OlaChoice OlaChoice::read(const SettingsStore& store)
{
    OlaChoice c;
    // The settings texts hold whole numbers well within an int.
    c.universe = unsigned(
        sacn_settings::wholeNumberIn(store.read(QStringLiteral("OlaUniverse"), QString()), 0, 0x7FFFFFFF)
            .value_or(int(kDefaultUniverse)));
    c.rpcPort = std::uint16_t(
        sacn_settings::wholeNumberIn(store.read(QStringLiteral("OlaRpcPort"), QString()), 1, 65535)
            .value_or(kDefaultRpcPort));
    return c;
}

void OlaChoice::write(SettingsStore& store) const
{
    store.write(QStringLiteral("OlaUniverse"), QString::number(universe));
    store.write(QStringLiteral("OlaRpcPort"), QString::number(rpcPort));
}
