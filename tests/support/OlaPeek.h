#pragma once

#include "output/DmxFrame.h"

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>
#include <ola/plugin_id.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// libola's own client, as another program on the machine uses olad: patches the Dummy device's
// output port to a universe, reads back what the universe holds, and records the frames olad
// passes on for a universe, as a node behind olad would get them. Each call waits at most 5 s,
// except a recording, which lasts as long as it is asked to.
class OlaPeek {
public:
    explicit OlaPeek(std::uint16_t rpcPort)
    {
        socket_.reset(ola::network::TCPSocket::Connect(
            ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), rpcPort)));
        if (!socket_)
            return;
        client_ = std::make_unique<ola::client::OlaClient>(socket_.get());
        if (!client_->Setup()) {
            client_.reset();
            return;
        }
        server_.AddReadDescriptor(socket_.get());
    }
    ~OlaPeek()
    {
        if (client_)
            client_->Stop();
        if (socket_)
            server_.RemoveReadDescriptor(socket_.get());
    }
    bool connected() const { return client_ != nullptr; }

    // Patches output port 0 of the Dummy device to `universe`.
    bool patchDummy(unsigned universe)
    {
        std::optional<unsigned> alias;
        bool done = false;
        client_->FetchDeviceInfo(ola::OLA_PLUGIN_DUMMY,
                                 ola::NewSingleCallback(this, &OlaPeek::devicesFetched, &alias, &done));
        if (!waitFor(done) || !alias)
            return false;
        bool patched = false;
        done = false;
        client_->Patch(*alias, 0, ola::client::OUTPUT_PORT, ola::client::PATCH, universe,
                       ola::NewSingleCallback(this, &OlaPeek::patchDone, &patched, &done));
        return waitFor(done) && patched;
    }

    // The universe's levels, or nothing when olad does not answer or holds no data for it.
    std::optional<DmxFrame> fetch(unsigned universe)
    {
        std::optional<DmxFrame> frame;
        bool done = false;
        client_->FetchDMX(universe, ola::NewSingleCallback(this, &OlaPeek::dmxFetched, &frame, &done));
        if (!waitFor(done))
            return std::nullopt;
        return frame;
    }

    // One frame olad passed on, with when it came (ms since the recording began).
    struct Received {
        std::int64_t atMs;
        DmxFrame levels;
    };
    // Registers for the universe and keeps every frame olad passes on for `ms` milliseconds.
    std::vector<Received> record(unsigned universe, int ms)
    {
        recording_.clear();
        recordStart_ = std::chrono::steady_clock::now();
        client_->SetDMXCallback(ola::NewCallback(this, &OlaPeek::dmxReceived));
        bool registered = false;
        bool done = false;
        client_->RegisterUniverse(universe, ola::client::REGISTER,
                                  ola::NewSingleCallback(this, &OlaPeek::patchDone, &registered, &done));
        if (!waitFor(done) || !registered)
            return {};
        while (sinceRecordStartMs() < ms)
            server_.RunOnce(ola::TimeInterval(0, 20000));
        done = false;
        client_->RegisterUniverse(universe, ola::client::UNREGISTER,
                                  ola::NewSingleCallback(this, &OlaPeek::patchDone, &registered, &done));
        waitFor(done);
        client_->SetDMXCallback(nullptr);
        return std::move(recording_);
    }

private:
    bool waitFor(const bool& done)
    {
        for (int i = 0; i < 100 && !done; ++i)
            server_.RunOnce(ola::TimeInterval(0, 50000));
        return done;
    }
    void devicesFetched(std::optional<unsigned>* alias, bool* done, const ola::client::Result& result,
                        const std::vector<ola::client::OlaDevice>& devices)
    {
        if (result.Success() && !devices.empty())
            *alias = devices.front().Alias();
        *done = true;
    }
    void patchDone(bool* patched, bool* done, const ola::client::Result& result)
    {
        *patched = result.Success();
        *done = true;
    }
    void dmxFetched(std::optional<DmxFrame>* frame, bool* done, const ola::client::Result& result,
                    const ola::client::DMXMetadata&, const ola::DmxBuffer& buffer)
    {
        if (result.Success() && buffer.Size() > 0) {
            DmxFrame levels{};
            unsigned length = kDmxSlots;
            buffer.Get(levels.data(), &length);
            *frame = levels;
        }
        *done = true;
    }

    std::int64_t sinceRecordStartMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     recordStart_)
            .count();
    }
    void dmxReceived(const ola::client::DMXMetadata&, const ola::DmxBuffer& buffer)
    {
        DmxFrame levels{};
        unsigned length = kDmxSlots;
        buffer.Get(levels.data(), &length);
        recording_.push_back({sinceRecordStartMs(), levels});
    }

    std::vector<Received> recording_;
    std::chrono::steady_clock::time_point recordStart_;
    ola::io::SelectServer server_;
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
};
