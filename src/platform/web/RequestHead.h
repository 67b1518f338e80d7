#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What the web remote's server needs from the head of an HTTP request (request line and
// headers), read from bytes as they came, before any of them is taken off the socket.
struct RequestHead {
    enum class State {
        Incomplete, // no blank line yet and still under the limit: wait for more
        Complete,
        Malformed,
        TooLarge, // no blank line within the limit
    };
    State state = State::Incomplete;
    qsizetype size = 0; // the head's bytes with its blank line, when complete
    QByteArray method;
    QByteArray path; // the target without its query
    bool upgradeToWebSocket = false;
    bool hasOrigin = false;
    QByteArray origin;
    bool hasBody = false; // a Content-Length above 0 or any Transfer-Encoding
};

// Reads the head at the start of `bytes`; a head (blank line included) longer than `limit` is
// TooLarge. Strict on purpose: header names without spaces, no folded lines, CR LF line ends, one
// Origin and one Content-Length at most, HTTP/1.0 or 1.1 only.
RequestHead readRequestHead(QByteArrayView bytes, qsizetype limit);
