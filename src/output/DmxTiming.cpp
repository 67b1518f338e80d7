#include "output/DmxTiming.h"

#include <algorithm>

DmxTiming DmxTiming::limited() const
{
    DmxTiming t;
    t.breakUs = std::clamp(breakUs, kMinBreakUs, kMaxSignalUs);
    t.markAfterBreakUs = std::clamp(markAfterBreakUs, kMinMarkAfterBreakUs, kMaxSignalUs);
    t.framesPerSecond = std::clamp(framesPerSecond, kMinFramesPerSecond, kMaxFramesPerSecond);
    return t;
}
