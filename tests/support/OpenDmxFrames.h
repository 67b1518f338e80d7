#pragma once

#include "output/DmxFrame.h"

#include <QByteArray>
#include <QStringList>
#include <initializer_list>
#include <utility>

// What the Open DMX USB tests expect of the FTDI device (as RecordingFtdi names the calls) and
// frames to hand over.
namespace open_dmx_frames {

inline const QStringList kOpenSequence{"open",     "reset",  "baud 250000", "line 8 2 0",
                                       "flow off", "clrRts", "purge tx",    "purge rx"};
inline const QStringList kFrameCalls{"breakOn", "breakOff", "write 1", "write 512"};

// A frame with these slots (numbered from 1) at these levels, every other slot at 0.
inline DmxFrame frameWith(std::initializer_list<std::pair<int, int>> slotLevels)
{
    DmxFrame frame{};
    for (const auto& [slot, level] : slotLevels)
        frame[std::size_t(slot - 1)] = std::uint8_t(level);
    return frame;
}

inline QByteArray bytesOf(const DmxFrame& frame)
{
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

} // namespace open_dmx_frames
