#include "platform/OscSenderRate.h"

#include <algorithm>

OscSenderRate::Bucket& OscSenderRate::bucketOf(Table& table, std::uint64_t key, std::size_t most,
                                               double burst, std::int64_t nowMs)
{
    const auto found = table.find(key);
    if (found != table.end())
        return found->second;
    if (table.size() >= most) {
        const auto oldest = std::min_element(table.begin(), table.end(), [](const auto& a, const auto& b) {
            return a.second.lastMs < b.second.lastMs;
        });
        table.erase(oldest);
    }
    return table.emplace(key, Bucket{burst, nowMs}).first->second;
}

void OscSenderRate::refill(Bucket& bucket, double perSecond, double burst, std::int64_t nowMs)
{
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - bucket.lastMs);
    bucket.tokens = std::min(burst, bucket.tokens + double(elapsed) * perSecond / 1000.0);
    bucket.lastMs = std::max(bucket.lastMs, nowMs);
}

bool OscSenderRate::take(std::uint32_t address, std::uint16_t port, std::int64_t nowMs)
{
    if (!allows(address, port, nowMs))
        return false;
    addresses_[address].tokens -= 1;
    senders_[std::uint64_t(address) << 16 | port].tokens -= 1;
    return true;
}

bool OscSenderRate::allows(std::uint32_t address, std::uint16_t port, std::int64_t nowMs)
{
    Bucket& machine = bucketOf(addresses_, address, kMostAddresses, kBurstPerAddress, nowMs);
    Bucket& sender = bucketOf(senders_, std::uint64_t(address) << 16 | port, kMostSenders, kBurst, nowMs);
    refill(machine, kPerSecondPerAddress, kBurstPerAddress, nowMs);
    refill(sender, kPerSecond, kBurst, nowMs);
    return machine.tokens >= 1 && sender.tokens >= 1;
}

void OscSenderRate::clear()
{
    senders_.clear();
    addresses_.clear();
}
