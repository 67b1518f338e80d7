#pragma once

#include "platform/OscMessage.h"

#include <QByteArray>
#include <optional>
#include <vector>

// The OSC wire format, through liblo: one UDP datagram to the messages it carries (a message, or a
// bundle of messages and bundles) and one message to a datagram. Sender addresses are not part of
// a datagram; the caller fills them in.
namespace osc_datagram {

// The messages of a datagram, in order; none when any part of it is not well-formed OSC, so that a
// damaged bundle is not half obeyed. The time tags of bundles are not waited for: a console acts on
// what it is told when it is told.
std::optional<std::vector<OscMessage>> decode(const QByteArray& datagram);

// The datagram of one message; empty when the path is not an OSC address.
QByteArray encode(const OscMessage& message);

} // namespace osc_datagram
