#pragma once

#include "FullConsole.h"
#include "TimedOutput.h"
#include "engine/Console.h"
#include "platform/SteadyClock.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/RunConsole.h"
#include "submasters/SubmasterBank.h"
#include "support/MemorySettings.h"
#include "support/RawWebPeer.h"
#include "support/ScriptedDialogs.h"
#include "webremote/WebPage.h"
#include "windows/WebRemote.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The web remote's benchmarks share this: the console with its web remote on loopback and devices
// that speak to it over plain sockets.

using Steady = std::chrono::steady_clock;

// Serves this thread's events until `done` (or a few seconds pass).
template <typename Done>
bool serveUntil(Done done, std::chrono::milliseconds longest = std::chrono::seconds(5))
{
    const auto until = Steady::now() + longest;
    while (!done() && Steady::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A device as the page is one, on a plain socket (RawWebPeer): upgraded, masked text frames out,
// whatever comes in read and dropped.
class RawDevice : public RawWebPeer {
public:
    explicit RawDevice(std::uint16_t port, const char* from = "127.0.0.1") : RawWebPeer(port, from)
    {
        send(upgradeRequest());
    }
    void sendText(const QByteArray& text) { send(frame(text)); }
    long drain()
    {
        const long n = RawWebPeer::drain();
        if (counting_) {
            unread += n - long(received.size()); // beyond what one drain keeps: not counted
            pending_ += received;
            parse();
        }
        received.clear();
        return n;
    }

    // From now on, each message that comes is noted with its size and when it came (the server's
    // frames are not masked; a message is one frame).
    struct Message {
        Steady::time_point at;
        long bytes = 0;
    };
    void countMessages()
    {
        drain();
        counting_ = true;
        pending_.clear();
        messages.clear();
    }
    std::vector<Message> messages;
    long unread = 0;

private:
    void parse()
    {
        for (;;) {
            if (pending_.size() < 2)
                return;
            const auto byte = [&](int i) { return quint64(quint8(pending_[i])); };
            quint64 length = byte(1) & 0x7f;
            qsizetype head = 2;
            if (length == 126) {
                head = 4;
                length = pending_.size() < head ? 0 : (byte(2) << 8) | byte(3);
            } else if (length == 127) {
                head = 10;
                length = 0;
                for (int i = 2; i < 10 && i < pending_.size(); ++i)
                    length = (length << 8) | byte(i);
            }
            if (pending_.size() < head || quint64(pending_.size() - head) < length)
                return;
            messages.push_back({Steady::now(), long(length)});
            pending_.remove(0, head + qsizetype(length));
        }
    }
    bool counting_ = false;
    QByteArray pending_;
};

// Stands in for the console's admission while it does not yet tell the server: a device is
// admitted at its first message (its hello), as the console admits this computer's own device.
class AdmittingServer : public WebRemoteServer {
public:
    explicit AdmittingServer(QtWebRemoteServer& inner) : inner_(inner) {}
    bool start(std::uint16_t port, bool allowNetwork, const QString& senders, QString& error) override
    {
        return inner_.start(port, allowNetwork, senders, error);
    }
    void stop() override { inner_.stop(); }
    bool running() const override { return inner_.running(); }
    std::uint16_t port() const override { return inner_.port(); }
    QString pageUrl() const override { return inner_.pageUrl(); }
    void send(int id, const QByteArray& message) override { inner_.send(id, message); }
    void close(int id) override { inner_.close(id); }
    void setAdmitted(int id, bool admitted) override { inner_.setAdmitted(id, admitted); }
    void setHandlers(Handlers handlers) override
    {
        outer_ = std::move(handlers);
        inner_.setHandlers({outer_.opened,
                            [this](int id, const QByteArray& message) {
                                inner_.setAdmitted(id, true);
                                if (outer_.message)
                                    outer_.message(id, message);
                            },
                            outer_.closed});
    }
    std::size_t takeRefused() override { return inner_.takeRefused(); }

private:
    QtWebRemoteServer& inner_;
    Handlers outer_;
};

// The console (of 512 channels, as loadFullConsole makes it, unless another loader is given) with the
// web remote as the program assembles it, on this computer's loopback (no pairing), and `devices`
// devices connected and sent their first state.
struct Rig {
    explicit Rig(int devices, const std::function<void(Console&)>& load = loadFullConsole)
    {
        load(console);
        console.setOutputRouting(&output);
        WebRemoteSettings settings;
        settings.enabled = true;
        settings.port = 0;
        if (const QString problem = web.apply(settings); !problem.isEmpty())
            qFatal("web remote: %s", qPrintable(problem));
        console.updateLevels();
        for (int i = 0; i < devices; ++i)
            connect();
    }
    RawDevice& connect()
    {
        clients.push_back(std::make_unique<RawDevice>(web.port()));
        RawDevice& device = *clients.back();
        serveUntil([&] { return device.upgraded(); });
        device.sendText("{\"type\":\"hello\"}");
        // Its first state (every level) has come.
        long received = 0;
        serveUntil([&] {
            received += device.drain();
            return received > 1500;
        });
        return device;
    }

    SteadyClock clock;
    MemorySettings settings;
    ScriptedDialogs dialogs;
    Console console;
    RunConsole run{console, clock, dialogs};
    SubmasterBank submasters{console, dialogs};
    QtWebRemoteServer server{web_page::folder()};
    AdmittingServer admitting{server};
    WebRemote web{console, run, submasters, settings, clock, admitting};
    TimedOutput output;
    std::vector<std::unique_ptr<RawDevice>> clients;
};
