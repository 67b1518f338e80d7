#include "output/FrameHandover.h"

FrameHandover::FrameHandover(const DmxFrame& initial)
{
    buffers_.fill(initial);
}

void FrameHandover::publish(const DmxFrame& frame)
{
    buffers_[std::size_t(writeIndex_)] = frame;
    // Release: the reader that takes this buffer sees the bytes written above. Acquire: the buffer
    // coming back may just have been read by the reader, whose reads end before our next write.
    writeIndex_ = middle_.exchange(writeIndex_ | kFresh, std::memory_order_acq_rel) & kIndexMask;
}

const DmxFrame& FrameHandover::takeNewest(bool* fresh)
{
    const bool isFresh = (middle_.load(std::memory_order_relaxed) & kFresh) != 0;
    if (isFresh)
        readIndex_ = middle_.exchange(readIndex_, std::memory_order_acq_rel) & kIndexMask;
    if (fresh)
        *fresh = isFresh;
    return buffers_[std::size_t(readIndex_)];
}
