#include "platform/OscInbox.h"

bool OscInbox::push(std::uint64_t sender, OscMessage message)
{
    const std::lock_guard lock(mutex_);
    std::deque<OscMessage>& queue = queues_[sender];
    if (size_ >= kCapacity || queue.size() >= kMostPerSender) {
        if (queue.empty())
            queues_.erase(sender);
        ++dropped_;
        return false;
    }
    if (queue.empty())
        turns_.push_back(sender);
    queue.push_back(std::move(message));
    ++size_;
    const bool wake = !wakeupPending_;
    wakeupPending_ = true;
    return wake;
}

std::vector<OscMessage> OscInbox::take(std::size_t limit, bool& more)
{
    const std::lock_guard lock(mutex_);
    std::vector<OscMessage> taken;
    taken.reserve(std::min(limit, size_));
    while (taken.size() < limit && !turns_.empty()) {
        const std::uint64_t sender = turns_.front();
        turns_.pop_front();
        const auto queue = queues_.find(sender);
        taken.push_back(std::move(queue->second.front()));
        queue->second.pop_front();
        --size_;
        if (queue->second.empty())
            queues_.erase(queue);
        else
            turns_.push_back(sender);
    }
    more = size_ > 0;
    wakeupPending_ = more;
    return taken;
}

std::size_t OscInbox::takeDropped()
{
    const std::lock_guard lock(mutex_);
    const std::size_t n = dropped_;
    dropped_ = 0;
    return n;
}

void OscInbox::clear()
{
    const std::lock_guard lock(mutex_);
    queues_.clear();
    turns_.clear();
    size_ = 0;
    dropped_ = 0;
    wakeupPending_ = false;
}
