/*
 * Builds the text frame a server sends: a first byte marking it final and text, the payload length
 * in one of three sizes, then the payload, unmasked.
 */
#include "platform/web/WebSocketFrame.h"

namespace web_socket_frame {

QByteArray text(const QByteArray& payload)
{
    constexpr char kFinalText = char(0x81);
    const auto size = quint64(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + 10);
    frame.append(kFinalText);
    if (size <= 125) {
        frame.append(char(size));
    } else if (size <= 0xFFFF) {
        frame.append(char(126));
        // For 300 bytes: 126, then 0x01 and 0x2C.
        frame.append(char(size >> 8));
        frame.append(char(size & 0xFF));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((size >> shift) & 0xFF));
    }
    frame.append(payload);
    return frame;
}

} // namespace web_socket_frame
