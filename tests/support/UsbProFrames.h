#pragma once

#include "engine/Console.h"
#include "support/DemoShowMix.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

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

// The DMX USB Pro frame of the show with the crossfader on Scene A and these of its channels at
// these levels (percent).
inline QByteArray frameWithLevels(const QString& showPath, const QList<std::pair<int, int>>& levels)
{
    return frameOf(mixedSlotsOfShow(showPath, 0, [&levels](Console& c) {
        for (const auto& [channel, level] : levels)
            c.setFaderPosition(channel - 1, 100 - level);
    }));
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

// The 512 slots of every whole frame in the bytes, in order.
inline QList<QByteArray> framesIn(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    for (qsizetype at = bytes.indexOf(kFrameHeader); at >= 0 && at + kFrameSize <= bytes.size();
         at = bytes.indexOf(kFrameHeader, at + kFrameSize)) {
        if (std::uint8_t(bytes[at + kFrameSize - 1]) == 0xE7)
            frames << bytes.sliced(at + kFrameHeader.size(), 512);
    }
    return frames;
}

// The slots the mixer makes for the given Scene A levels on a console of `channels` channels with
// no show: crossfader on Scene A, grand master full, one-to-one patch.
inline QByteArray mixedSlots(int channels, const QList<std::pair<int, int>>& sceneALevels)
{
    Console console;
    console.setNumChannels(channels);
    console.resetFaderBank();
    for (const auto& [channel, level] : sceneALevels)
        console.setFaderPosition(channel - 1, 100 - level);
    console.updateLevels();
    return QByteArray(reinterpret_cast<const char*>(console.dmxOut.data() + 1), 512);
}

} // namespace usbpro_frames
