#pragma once

#include "output/DmxFrame.h"

#include <array>
#include <atomic>

// Hands whole DMX frames from one thread to another without either of them ever waiting: the
// writer publishes frames, the reader takes the newest one published. A frame is never torn, and
// the reader never gets an older frame after a newer one.
//
// Three buffers: the writer fills its own and swaps it with the middle one, the reader swaps its
// own with the middle one when that holds a frame it has not seen. One writing thread and one
// reading thread at a time (a thread that takes over a side must start after the previous one
// ended, as a joined thread does).
class FrameHandover {
public:
    explicit FrameHandover(const DmxFrame& initial = DmxFrame{});
    FrameHandover(const FrameHandover&) = delete;
    FrameHandover& operator=(const FrameHandover&) = delete;

    // Writer side.
    void publish(const DmxFrame& frame);

    // Reader side: the newest frame published (the initial frame before any), valid until the
    // next call. `fresh`, when given, tells whether it was published after the previous take.
    const DmxFrame& takeNewest(bool* fresh = nullptr);

private:
    static constexpr int kIndexMask = 0x3;
    static constexpr int kFresh = 0x4;

    std::array<DmxFrame, 3> buffers_;
    int writeIndex_ = 0;
    int readIndex_ = 1;
    // The middle buffer's index, with kFresh while it holds a frame the reader has not taken.
    std::atomic<int> middle_{2};
};
