#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// What the show keeps of one submaster besides its level: label, assigned cue, the channel levels
// copied from that cue, and the Independent and LTP boxes. The edit history holds it before and
// after an edit of the submaster.
struct SubmasterSettings {
    QString label;
    double cue = 0;
    std::vector<std::int16_t> channelLevels; // channels 1..numChannels
    int independent = 0;
    int ltp = 0;

    bool operator==(const SubmasterSettings&) const = default;
    std::size_t payloadBytes() const
    {
        return std::size_t(label.capacity()) * sizeof(QChar) + channelLevels.capacity() * sizeof(std::int16_t);
    }
};
