#pragma once

#include <QByteArray>

namespace web_socket_frame {

// One unmasked, final text frame holding `payload` (UTF-8), as a server sends it: the header is
// two bytes up to 125 bytes of payload, four up to 65,535 and ten beyond.
QByteArray text(const QByteArray& payload);

} // namespace web_socket_frame
