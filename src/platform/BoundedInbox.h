#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// Messages handed from a library's thread (MIDI input, OSC server) to the window thread. The
// producer never blocks on the window thread and a flood cannot grow memory without end: beyond
// the capacity new messages are dropped and counted. The window thread takes a bounded number per
// wake-up so that a flood cannot stall it either.
template <typename Message>
class BoundedInbox {
public:
    explicit BoundedInbox(std::size_t capacity) : capacity_(capacity) {}

    // Any thread. Returns true when the inbox was empty before, so that the producer posts one
    // wake-up for a burst instead of one per message; false also when the message was dropped.
    bool push(Message message)
    {
        const std::lock_guard lock(mutex_);
        if (queue_.size() >= capacity_) {
            ++dropped_;
            return false;
        }
        const bool wasEmpty = queue_.empty() && !wakeupPending_;
        queue_.push_back(std::move(message));
        if (wasEmpty)
            wakeupPending_ = true;
        return wasEmpty;
    }

    // Window thread: at most `limit` of the oldest messages. `more` tells whether some remain, in
    // which case the caller posts itself another wake-up; otherwise the next push posts one.
    std::vector<Message> take(std::size_t limit, bool& more)
    {
        const std::lock_guard lock(mutex_);
        std::vector<Message> taken;
        const std::size_t n = std::min(limit, queue_.size());
        taken.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            taken.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        more = !queue_.empty();
        wakeupPending_ = more;
        return taken;
    }

    // Messages dropped since the last call.
    std::size_t takeDropped()
    {
        const std::lock_guard lock(mutex_);
        const std::size_t n = dropped_;
        dropped_ = 0;
        return n;
    }

private:
    std::mutex mutex_;
    std::deque<Message> queue_;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
    bool wakeupPending_ = false;
};
