#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// How many OSC messages each sender may put into the console's inbox: a bucket per sender (IPv4
// address and UDP port) of kBurst messages that refills at kPerSecond, and a larger one per
// address, so that a flood from one sender, or from one machine turning its source port, is cut
// off before it reaches the inbox and cannot crowd out another sender's Go.
//
// An honest controller stays below: a fader swept by a finger sends some 60 messages a second, a
// show controller streaming levels up to a thousand, a tablet sending its whole page on connect a
// few hundred at once; two such controllers fit on one machine. The tables are bounded; when
// one is full, the sender heard from longest ago is forgotten (coming back, it starts with a full
// bucket, but the address's bucket still holds it). The OSC thread's own: no locking.
class OscSenderRate {
public:
    static constexpr double kPerSecond = 1000;
    static constexpr double kBurst = 500;
    static constexpr double kPerSecondPerAddress = 2000;
    static constexpr double kBurstPerAddress = 1000;
    static constexpr std::size_t kMostSenders = 256;
    static constexpr std::size_t kMostAddresses = 256;

    // True when one more message from that sender may be taken at `nowMs` (a monotonic clock).
    bool take(std::uint32_t address, std::uint16_t port, std::int64_t nowMs);
    // Whether the sender may send anything now, taking nothing: a datagram from a sender beyond
    // its rate is dropped before it is read.
    bool allows(std::uint32_t address, std::uint16_t port, std::int64_t nowMs);
    void clear();

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t lastMs = 0;
    };
    using Table = std::unordered_map<std::uint64_t, Bucket>;

    static Bucket& bucketOf(Table& table, std::uint64_t key, std::size_t most, double burst,
                            std::int64_t nowMs);
    static void refill(Bucket& bucket, double perSecond, double burst, std::int64_t nowMs);

    Table senders_;
    Table addresses_;
};
