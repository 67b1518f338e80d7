#pragma once

#include <cstdint>

// A device's allowance of messages: a bucket of kBurst that refills at kPerSecond. A finger on a
// fader sends well below it; a flood is cut off without costing the window thread more than a
// look at the clock per message.
class MessageRate {
public:
    static constexpr int kPerSecond = 50;
    static constexpr int kBurst = 50;

    // True when one more message may be taken now.
    bool take(std::int64_t nowMs);

private:
    double tokens_ = kBurst;
    std::int64_t lastMs_ = 0;
    bool started_ = false;
};
