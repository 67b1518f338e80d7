#pragma once

#include <cstdint>

// An allowance of messages: a bucket of `burst` that refills at `perSecond`. A finger on a fader
// sends well below the default; a flood is cut off without costing the window thread more than a
// look at the clock per message.
class MessageRate {
public:
    static constexpr int kPerSecond = 50;
    static constexpr int kBurst = 50;

    MessageRate() = default;
    MessageRate(int perSecond, int burst) : perSecond_(perSecond), burst_(burst), tokens_(burst) {}

    // True when one more message may be taken now.
    bool take(std::int64_t nowMs);
    int perSecond() const { return perSecond_; }

private:
    int perSecond_ = kPerSecond;
    int burst_ = kBurst;
    double tokens_ = kBurst;
    std::int64_t lastMs_ = 0;
    bool started_ = false;
};
