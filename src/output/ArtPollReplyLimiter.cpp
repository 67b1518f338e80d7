#include "output/ArtPollReplyLimiter.h"

#include <iterator>

void ArtPollReplyLimiter::forgetQuietSenders(std::int64_t nowMs)
{
    for (auto it = lastReply_.begin(); it != lastReply_.end();)
        it = nowMs - it->second >= kSenderIntervalMs ? lastReply_.erase(it) : std::next(it);
}

bool ArtPollReplyLimiter::allow(std::uint32_t sender, std::int64_t nowMs)
{
    const auto known = lastReply_.find(sender);
    if (known != lastReply_.end() && nowMs - known->second < kSenderIntervalMs)
        return false;
    if (known == lastReply_.end() && lastReply_.size() >= kTrackedSenders) {
        forgetQuietSenders(nowMs);
        if (lastReply_.size() >= kTrackedSenders)
            return false;
    }
    if (!windowStarted_ || nowMs - windowStartMs_ >= 1000) {
        windowStarted_ = true;
        windowStartMs_ = nowMs;
        repliesInWindow_ = 0;
    }
    if (repliesInWindow_ >= kRepliesPerSecond)
        return false;
    ++repliesInWindow_;
    lastReply_[sender] = nowMs;
    return true;
}
