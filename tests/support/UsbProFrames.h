#pragma once

#include "engine/Console.h"

#include <QByteArray>
#include <QList>
#include <utility>

// DMX frames as a DMX USB Pro receives them (label 6, 513 bytes: start code and 512 slots).
namespace usbpro_frames {

inline const QByteArray kHeader = QByteArray::fromHex("7E06010200");
constexpr qsizetype kSize = 518;

// The 512 slots of every whole frame in the bytes, in order.
inline QList<QByteArray> framesIn(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    for (qsizetype at = bytes.indexOf(kHeader); at >= 0 && at + kSize <= bytes.size();
         at = bytes.indexOf(kHeader, at + kSize)) {
        if (std::uint8_t(bytes[at + kSize - 1]) == 0xE7)
            frames << bytes.sliced(at + kHeader.size(), 512);
    }
    return frames;
}

// The slots the mixer makes for the given Scene A levels on a console of `channels` channels,
// crossfader on Scene A, grand master full, one-to-one patch.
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
