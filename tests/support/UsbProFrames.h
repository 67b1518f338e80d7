#pragma once

#include "support/DemoShowMix.h"

#include <QByteArray>
#include <QString>

// What the console writes to a DMX USB Pro, as a test on the far side of the serial line reads it.
namespace usbpro_frames {

inline const QByteArray kFrameHeader = QByteArray::fromHex("7E06010200");
constexpr int kFrameSize = 518;

// The DMX USB Pro frame of 512 slots.
inline QByteArray frameOf(const QByteArray& dmxSlots)
{
    return kFrameHeader + dmxSlots + QByteArray::fromHex("E7");
}

// The DMX USB Pro frame of the mixer's levels for the show with the crossfader at `crossfader`.
inline QByteArray mixedFrame(const QString& showPath, int crossfader)
{
    return frameOf(mixedSlotsOfShow(showPath, crossfader));
}

// The last whole DMX frame in what the widget received.
inline QByteArray lastFrame(const QByteArray& received)
{
    for (qsizetype at = received.size() - kFrameSize; at >= 0; --at)
        if (received.sliced(at, kFrameHeader.size()) == kFrameHeader &&
            quint8(received[at + kFrameSize - 1]) == 0xE7)
            return received.sliced(at, kFrameSize);
    return {};
}

} // namespace usbpro_frames
