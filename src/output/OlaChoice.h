#pragma once

#include <cstdint>

class SettingsStore;

// Where the console's frames go through the OLA daemon: the OLA universe and olad's RPC port,
// kept in the settings store ("OlaUniverse", "OlaRpcPort"; a value out of range reads as its
// default).
struct OlaChoice {
    static constexpr unsigned kDefaultUniverse = 1;
    static constexpr std::uint16_t kDefaultRpcPort = 9010;
    static constexpr unsigned kHighestUniverse = 0x7FFFFFFF;

    unsigned universe = kDefaultUniverse;
    std::uint16_t rpcPort = kDefaultRpcPort;

    bool operator==(const OlaChoice&) const = default;

    static OlaChoice read(const SettingsStore& store);
    void write(SettingsStore& store) const;
};
