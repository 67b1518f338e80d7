#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <cstdint>

// Which pages may open a WebSocket to the console. A browser names the page's origin in every
// WebSocket; only this computer's own page may steer the stage: http, this server's port, and a
// host that is a loopback address (127.x.y.z, [::1]) or "localhost", or with other devices
// allowed one of this computer's own addresses. Each in the one form a browser writes it in: any
// other spelling (2130706433, 0x7f.0.0.1, 127.1, [::ffff:127.0.0.1], LOCALHOST) comes from no
// browser and is refused, and so is every name but localhost, since a name can be pointed at
// this computer by anyone who owns it.
namespace origin_rule {

bool allows(QByteArrayView origin, std::uint16_t port, bool allowNetwork, const QStringList& ownAddresses);

// This computer's interface addresses in their canonical text (IPv6 without a scope).
QStringList ownAddresses();

} // namespace origin_rule
