#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// The web remote's server: the page's own files over HTTP and one WebSocket per device, on the
// window thread's event loop. Connections are numbered; what they say is handed on as it comes.
class WebRemoteServer {
public:
    struct Handlers {
        std::function<void(int id, const QString& peer)> opened;
        std::function<void(int id, const QByteArray& message)> message;
        std::function<void(int id)> closed;
    };

    virtual ~WebRemoteServer() = default;

    // Serves the files of the resource folder `pageFolder` ("/" is its index.html) and takes
    // WebSockets at "/ws": on 127.0.0.1 only, or with `allowNetwork` on every address but then
    // only from senders in `allowedSenders` (as the OSC server reads them), or with no list from
    // devices on this computer's own networks; any other device is answered with a page that says
    // why. Port 0 picks a free port. False with `error` set when the port cannot be opened or the
    // list is not understood.
    virtual bool start(std::uint16_t port, bool allowNetwork, const QString& allowedSenders,
                       QString& error) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
    virtual std::uint16_t port() const = 0;
    // The address a device opens: on the show's network when other devices are allowed (this
    // computer's address a phone can reach), else on 127.0.0.1. Empty when stopped.
    virtual QString pageUrl() const = 0;

    virtual void send(int id, const QByteArray& message) = 0;
    virtual void close(int id) = 0;
    // The console tells which connections belong to an admitted device: a connection that is not
    // admitted is held to a small allowance of input (every frame counts, pings too), an admitted
    // one to the allowance a device needs.
    virtual void setAdmitted(int id, bool admitted) = 0;
    virtual void setHandlers(Handlers handlers) = 0;
    // Connections and requests turned away (too many, sender not allowed, wrong origin, a request
    // that is not for the page, one cut off for its time, its input or what it left unread) since
    // the last call.
    virtual std::size_t takeRefused() = 0;
};
