#pragma once

#include <cstdint>

// A rate of input: bytes and reads a second, and how many of each may come at once.
struct InputRate {
    double bytesPerSecond = 0;
    double bytesBurst = 0;
    double readsPerSecond = 0;
    double readsBurst = 0;
};

// What one connection may send: bytes and reads a second, each a bucket that fills at its rate up
// to its burst. Every byte counts (a request head, WebSocket frames of every kind, pings too),
// so a flood costs the window thread no more than a look at the clock before the socket closes.
class InputAllowance {
public:
    using Rate = InputRate;

    explicit InputAllowance(Rate rate = {}) : rate_(rate), bytes_(rate.bytesBurst), reads_(rate.readsBurst) {}

    // A new rate; what is left carries over, up to the new burst.
    void setRate(Rate rate);
    // Takes one read of `bytes` at `nowMs`; false when it is over the allowance.
    bool take(std::int64_t bytes, std::int64_t nowMs);

private:
    void refill(std::int64_t nowMs);

    Rate rate_;
    double bytes_;
    double reads_;
    std::int64_t lastMs_ = 0;
    bool started_ = false;
};
