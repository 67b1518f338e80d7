#include "remote/MidiScale.h"

#include "engine/Values.h"

#include <algorithm>

namespace midi_scale {

int toRange(int midiValue, int midiMax, int range)
{
    const int clamped = std::clamp(midiValue, 0, midiMax);
    return values::truncatedInt(values::nearest(double(clamped) * range / midiMax));
}

int toMidi(int value, int range)
{
    if (range <= 0)
        return 0;
    const int clamped = std::clamp(value, 0, range);
    return values::truncatedInt(values::nearest(double(clamped) * kMax7Bit / range));
}

} // namespace midi_scale
