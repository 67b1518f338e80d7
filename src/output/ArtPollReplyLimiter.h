#pragma once

#include <cstdint>
#include <unordered_map>

// Decides which ArtPolls the console answers. A controller polls every few seconds; a sender that
// polls faster, or a flood of polls from many (possibly forged) senders, gets a bounded number of
// replies: at most one per sender every kSenderIntervalMs, at most kRepliesPerSecond in all, and
// at most kTrackedSenders senders remembered at once.
class ArtPollReplyLimiter {
public:
    static constexpr std::int64_t kSenderIntervalMs = 250;
    static constexpr int kRepliesPerSecond = 40;
    static constexpr std::size_t kTrackedSenders = 256;

    // True when a poll from the IPv4 address `sender` at `nowMs` (a monotonic clock) is to be
    // answered; the answer is then counted.
    bool allow(std::uint32_t sender, std::int64_t nowMs);

private:
    void forgetQuietSenders(std::int64_t nowMs);

    std::unordered_map<std::uint32_t, std::int64_t> lastReply_;
    std::int64_t windowStartMs_ = 0;
    int repliesInWindow_ = 0;
    bool windowStarted_ = false;
};
