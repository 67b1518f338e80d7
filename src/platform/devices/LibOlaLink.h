#pragma once

#include "platform/OlaLink.h"

#include <memory>

namespace ola::client {
class StreamingClient;
}

// OlaLink on libola's streaming client. It never starts olad itself: the operator (or the
// system's service) does.
class LibOlaLink : public OlaLink {
public:
    LibOlaLink();
    ~LibOlaLink() override;

    bool connect(std::uint16_t rpcPort) override;
    void disconnect() override;
    bool send(unsigned universe, const std::uint8_t* levels, int count) override;

private:
    std::unique_ptr<ola::client::StreamingClient> client_;
};
