#pragma once

#include <cstdint>

// A connection to the OLA daemon (olad) on this machine, used from one thread only.
class OlaLink {
public:
    virtual ~OlaLink() = default;
    // Connects to olad's RPC port; false when nothing answers there.
    virtual bool connect(std::uint16_t rpcPort) = 0;
    virtual void disconnect() = 0;
    // Hands one frame's levels to olad for an OLA universe; false when the connection is lost.
    virtual bool send(unsigned universe, const std::uint8_t* levels, int count) = 0;
};
