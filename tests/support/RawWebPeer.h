#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// A peer of the web remote's server as small as can be: a plain socket from a chosen loopback
// address, bytes out as they fit without blocking, and bytes in only when asked for, so that it can
// also be a peer that never reads. It keeps no Qt objects: the server's thread is the caller's, and
// the process's memory grows only by what the server keeps.
class RawWebPeer {
public:
    explicit RawWebPeer(std::uint16_t port, const char* from = "127.0.0.1")
        : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Loopback: the system completes the connection before the server has looked at it.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~RawWebPeer() { ::close(fd_); }
    RawWebPeer(const RawWebPeer&) = delete;
    RawWebPeer& operator=(const RawWebPeer&) = delete;

    bool connected() const { return connected_; }

    // Sends what fits now; returns how many bytes went.
    long send(const QByteArray& bytes)
    {
        const ssize_t n = ::send(fd_, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL);
        return n < 0 ? 0 : long(n);
    }

    static QByteArray upgradeRequest(const QByteArray& origin = {})
    {
        return "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
               (origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n") + "\r\n";
    }

    // A masked frame as a client sends it: opcode 0x1 text, 0x9 ping.
    static QByteArray frame(const QByteArray& payload, int opcode = 0x1)
    {
        QByteArray bytes;
        bytes.append(char(0x80 | opcode));
        if (payload.size() < 126) {
            bytes.append(char(0x80 | payload.size()));
        } else {
            bytes.append(char(0x80 | 126));
            bytes.append(char(payload.size() >> 8));
            bytes.append(char(payload.size() & 0xFF));
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        bytes.append(mask, 4);
        for (qsizetype i = 0; i < payload.size(); ++i)
            bytes.append(char(payload[i] ^ mask[i % 4]));
        return bytes;
    }

    // Reads what has come into `received`; returns how many bytes. Notes when the server closed.
    long drain()
    {
        char buffer[65536];
        long total = 0;
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                // The head of what came is kept (the status line, the first frames); a long run
                // of updates is only counted.
                if (received.size() < 65536)
                    received.append(buffer, qsizetype(n));
                receivedBytes += long(n);
                total += long(n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                closed_ = true;
            break;
        }
        return total;
    }
    // True once the server has closed (reads what has come meanwhile).
    bool closed()
    {
        drain();
        return closed_;
    }
    // True once the server's answer to an upgrade has come (and stays true once it has).
    bool upgraded()
    {
        drain();
        upgraded_ = upgraded_ || received.startsWith("HTTP/1.1 101");
        return upgraded_;
    }

    QByteArray received;
    long receivedBytes = 0;

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
    bool upgraded_ = false;
};
