/*
 * Does the Open DMX output thread's work one step at a time: step either tries to reopen a lost
 * device or sends the newest staged frame, and each path returns the timer time the next step is
 * due. send publishes the frame and the count through the exchange, and loseDevice closes the link
 * and reports the loss.
 */
#include "output/OpenDmxOutputLoop.h"

#include "output/OpenDmxExchange.h"
#include "output/OpenDmxLink.h"
#include "platform/MicroTimer.h"

#include <algorithm>

OpenDmxOutputLoop::OpenDmxOutputLoop(OpenDmxLink& link, MicroTimer& timer, OpenDmxExchange& exchange,
                                     const DmxTiming& timing)
    : link_(link), timer_(timer), exchange_(exchange), timing_(timing.limited())
{
}

std::int64_t OpenDmxOutputLoop::step()
{
    if (!deviceOpen_) {
        if (!link_.open().opened)
            return timer_.nowUs() + kReopenIntervalUs;
        deviceOpen_ = true;
        exchange_.report({OpenDmxExchange::Report::Kind::DeviceBack});
    }
    return send(exchange_.staged.takeNewest());
}

void OpenDmxOutputLoop::finish()
{
    if (!deviceOpen_)
        return;
    bool fresh = false;
    const DmxFrame& frame = exchange_.staged.takeNewest(&fresh);
    if (!fresh)
        return;
    for (std::int64_t now = timer_.nowUs(); now < wireFreeUs_; now = timer_.nowUs())
        timer_.waitUs(wireFreeUs_ - now);
    send(frame);
}

std::int64_t OpenDmxOutputLoop::send(const DmxFrame& frame)
{
    const std::int64_t startUs = timer_.nowUs();
    if (const char* failure = link_.sendFrame(frame, timing_))
        return loseDevice(failure);
    failing_ = false;
    exchange_.sent.publish(frame);
    exchange_.framesSent.fetch_add(1, std::memory_order_relaxed);
    wireFreeUs_ = timer_.nowUs() + kTransmitBufferUs;
    // For example, with a 25000 us period begun at 0 and the write ending at 20000, the next step
    // is due at max(25000, 20000 + 11264) = 31264.
    return std::max(startUs + timing_.framePeriodUs(), wireFreeUs_);
}

std::int64_t OpenDmxOutputLoop::loseDevice(const char* failure)
{
    // A removed device's close fails as well, and says nothing new.
    link_.close();
    deviceOpen_ = false;
    // newFailure is true only for the first failure since a frame last went out, so a device that
    // stays gone is announced once.
    exchange_.report({OpenDmxExchange::Report::Kind::DeviceLost, failure, !failing_});
    failing_ = true;
    return timer_.nowUs() + kReopenIntervalUs;
}
