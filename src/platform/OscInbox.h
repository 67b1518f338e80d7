#pragma once

#include "platform/OscMessage.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

// The OSC messages waiting for the window thread, handed over from the server's thread as
// BoundedInbox does (a bounded number, one wake-up per burst), but shared fairly between senders:
// each sender's messages keep their order, a take goes round the senders one message each, and
// one sender may hold at most kMostPerSender of the places. So a sender's Go is taken in the first
// batch after it came, however many messages another sender has queued before it.
class OscInbox {
public:
    static constexpr std::size_t kCapacity = 4096;
    static constexpr std::size_t kMostPerSender = 1024;

    // Any thread. `sender` tells senders apart (address and port). Returns true when the inbox was
    // empty before, so that the producer posts one wake-up for a burst; false also when the message
    // was dropped.
    bool push(std::uint64_t sender, OscMessage message);

    // Window thread: at most `limit` messages, round the senders. `more` tells whether some remain,
    // in which case the caller posts itself another wake-up; otherwise the next push posts one.
    std::vector<OscMessage> take(std::size_t limit, bool& more);

    // Messages dropped since the last call.
    std::size_t takeDropped();
    void clear();

private:
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::deque<OscMessage>> queues_;
    std::deque<std::uint64_t> turns_; // senders with messages waiting, whose turn comes first first
    std::size_t size_ = 0;
    std::size_t dropped_ = 0;
    bool wakeupPending_ = false;
};
