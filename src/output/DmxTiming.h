#pragma once

#include <cstdint>

// The timing of a DMX signal the console shapes itself (the Open DMX USB): the break, the mark
// after break and the frame rate. Fixtures that need more (some hazers want a longer break) get
// it by setting more; less than the minimums is never used.
struct DmxTiming {
    // The DMX512-A minimums are 92 and 12 us; the break keeps a margin for receivers that want more.
    static constexpr std::int64_t kMinBreakUs = 110;
    static constexpr std::int64_t kMinMarkAfterBreakUs = 12;
    // No break or mark of a DMX signal may last a second.
    static constexpr std::int64_t kMaxSignalUs = 999'999;
    // A full frame (break, mark, start code and 512 slots at 250 kbit/s) takes about 22.7 ms, so
    // no more than 44 fit in a second.
    static constexpr int kMinFramesPerSecond = 1;
    static constexpr int kMaxFramesPerSecond = 44;

    std::int64_t breakUs = kMinBreakUs;
    std::int64_t markAfterBreakUs = 16;
    // 30 frames a second leaves the FTDI chip's transmit buffer time to empty before the next
    // break, whenever the USB write returns: a break sent while the buffer still shifts out
    // would cut the last slots of the frame off.
    int framesPerSecond = 30;

    // The same timing with every value held within its range.
    DmxTiming limited() const;
    // The time from the start of one frame to the start of the next.
    std::int64_t framePeriodUs() const { return 1'000'000 / limited().framesPerSecond; }

    bool operator==(const DmxTiming&) const = default;
};
