#pragma once

#include "platform/OscMessage.h"

#include <QByteArray>
#include <optional>
#include <span>
#include <vector>

// The OSC wire format: one UDP datagram to the messages it carries (a message, or a bundle of
// messages and bundles), read through liblo, and messages to datagrams, written here. Sender
// addresses are not part of a datagram; the caller fills them in.
namespace osc_datagram {

// The messages of a datagram, in order; none when any part of it is not well-formed OSC, so that a
// damaged bundle is not half obeyed. The time tags of bundles are not waited for: a console acts on
// what it is told when it is told.
std::optional<std::vector<OscMessage>> decode(const QByteArray& datagram);

// The datagram of one message; empty when the path is not an OSC address.
QByteArray encode(const OscMessage& message);

// Messages for one client in as few datagrams as they fit in, each at most `largest` bytes: an
// OSC bundle to be acted on at once when a datagram holds several, the plain message when it holds
// one (a message too long for `largest` goes alone). Messages that cannot be encoded are left out.
std::vector<QByteArray> pack(std::span<const OscMessage> messages, qsizetype largest);

} // namespace osc_datagram
