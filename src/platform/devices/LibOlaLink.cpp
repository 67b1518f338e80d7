#include "platform/devices/LibOlaLink.h"

#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/StreamingClient.h>

#include <csignal>

LibOlaLink::LibOlaLink()
{
    // A write to a daemon that has just gone would otherwise end the console with SIGPIPE; the
    // failed write is reported instead.
    std::signal(SIGPIPE, SIG_IGN);
    // libola logs every refused connection; the console tells the operator once, its own way.
    ola::InitLogging(ola::OLA_LOG_NONE, ola::OLA_LOG_STDERR);
}

LibOlaLink::~LibOlaLink()
{
    disconnect();
}

bool LibOlaLink::connect(std::uint16_t rpcPort)
{
    disconnect();
    ola::client::StreamingClient::Options options;
    options.auto_start = false;
    options.server_port = rpcPort;
    auto client = std::make_unique<ola::client::StreamingClient>(options);
    if (!client->Setup())
        return false;
    client_ = std::move(client);
    return true;
}

void LibOlaLink::disconnect()
{
    if (client_)
        client_->Stop();
    client_.reset();
}

bool LibOlaLink::send(unsigned universe, const std::uint8_t* levels, int count)
{
    if (!client_)
        return false;
    ola::DmxBuffer buffer(levels, unsigned(count));
    return client_->SendDmx(universe, buffer);
}
