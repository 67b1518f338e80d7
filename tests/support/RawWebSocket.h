#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>
#include <QTest>
#include <cstdint>

// A WebSocket client on a plain TCP socket, so that it can speak from any loopback address
// (127.0.0.2 is another device to the console; QWebSocket cannot choose its address). It sends
// masked text frames as a browser does and keeps the text frames that come back.
class RawWebSocket {
public:
    RawWebSocket(const QHostAddress& from, std::uint16_t port)
    {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { read(); });
        socket_.bind(from, 0);
        socket_.connectToHost(QHostAddress::LocalHost, port);
        socket_.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                      "\r\nOrigin: http://127.0.0.1:" + QByteArray::number(port) +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QTest::qWaitFor([this] { return upgraded_ || socket_.state() == QAbstractSocket::UnconnectedState; },
                        3000);
    }

    bool open() const { return upgraded_ && !closed_ && socket_.state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray& text)
    {
        QByteArray frame(1, char(0x81));
        if (text.size() < 126) {
            frame.append(char(0x80 | text.size()));
        } else {
            frame.append(char(0x80 | 126)).append(char(text.size() >> 8)).append(char(text.size() & 0xFF));
        }
        const char mask[4] = {0x11, 0x22, 0x33, 0x44};
        frame.append(mask, 4);
        for (qsizetype i = 0; i < text.size(); ++i)
            frame.append(char(text[i] ^ mask[i % 4]));
        socket_.write(frame);
    }
    void send(const char* json) { send(QByteArray(json).replace('\'', '"')); }

    // Waits (serving events) for a message of the type; returns it, or an empty object.
    QJsonObject waitFor(const QString& type, int ms = 3000)
    {
        QJsonObject found;
        QTest::qWaitFor(
            [&] {
                for (qsizetype i = 0; i < received.size(); ++i) {
                    const QJsonObject o = QJsonDocument::fromJson(received[i]).object();
                    if (o.value("type").toString() == type) {
                        found = o;
                        received.remove(0, i + 1);
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }
    // Waits until the console has closed the connection.
    bool waitClosed(int ms = 3000)
    {
        return QTest::qWaitFor(
            [this] { return closed_ || socket_.state() == QAbstractSocket::UnconnectedState; }, ms);
    }

    QList<QByteArray> received;

private:
    void read()
    {
        buffer_ += socket_.readAll();
        if (!upgraded_) {
            const qsizetype end = buffer_.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            upgraded_ = buffer_.startsWith("HTTP/1.1 101");
            buffer_.remove(0, end + 4);
        }
        // Frames from the server are not masked; the console sends only small ones.
        while (buffer_.size() >= 2) {
            const int opcode = buffer_[0] & 0x0F;
            qsizetype length = buffer_[1] & 0x7F, header = 2;
            if (length == 126) {
                if (buffer_.size() < 4)
                    return;
                length = (quint8(buffer_[2]) << 8) | quint8(buffer_[3]);
                header = 4;
            } else if (length == 127) {
                closed_ = true; // larger than anything the console sends
                return;
            }
            if (buffer_.size() < header + length)
                return;
            if (opcode == 0x1)
                received << buffer_.mid(header, length);
            else if (opcode == 0x8)
                closed_ = true;
            buffer_.remove(0, header + length);
        }
    }

    QTcpSocket socket_;
    QByteArray buffer_;
    bool upgraded_ = false;
    bool closed_ = false;
};
