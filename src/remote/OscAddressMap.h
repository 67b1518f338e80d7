#pragma once

#include "platform/OscMessage.h"
#include "remote/RemoteAction.h"

#include <QString>
#include <QStringView>

// The console's fixed OSC address set under /lanternworks: one message in, the actions it asks
// for out. A message is taken whole or not at all: one bad argument refuses all of it, so that a
// half-applied message never leaves the stage in a state nobody asked for.
//
// Indexed addresses (/chan/<n>, /scene/a/<n>, /scene/b/<n>, /sub/<n>, /bump/<n>, /flash/<n>) take
// one value per argument for n, n+1, ...: a multi-fader or an XY pad sent to /chan/5 sets 5 and 6.
// /xfade takes one or two values: the second (the Y of an XY pad) is the grand master.
class OscAddressMap {
public:
    static inline const QString kPrefix = QStringLiteral("/lanternworks");
    static constexpr int kLongestCommand = 256;
    static constexpr int kLongestCueNumber = 32;
    static constexpr int kLongestTiming = 200;

    void setChannelCount(int channels) { channels_ = channels; }
    void setSubmasterCount(int submasters) { submasters_ = submasters; }

    // The actions, or none with `refusal` telling why (empty when the message is fine but asks
    // for nothing, such as the release of a Go button).
    RemoteActions map(const OscMessage& message, QString& refusal) const;

private:
    RemoteActions mapFixed(QStringView name, const OscMessage& message, QString& refusal) const;
    RemoteActions mapIndexed(QStringView name, QStringView number, const OscMessage& message,
                             QString& refusal) const;

    int channels_ = 0;
    int submasters_ = 0;
};
