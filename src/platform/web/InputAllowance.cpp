#include "platform/web/InputAllowance.h"

#include <algorithm>

void InputAllowance::setRate(Rate rate)
{
    rate_ = rate;
    bytes_ = std::min(bytes_, rate.bytesBurst);
    reads_ = std::min(reads_, rate.readsBurst);
}

void InputAllowance::refill(std::int64_t nowMs)
{
    if (started_ && nowMs > lastMs_) {
        const double seconds = double(nowMs - lastMs_) / 1000.0;
        bytes_ = std::min(rate_.bytesBurst, bytes_ + seconds * rate_.bytesPerSecond);
        reads_ = std::min(rate_.readsBurst, reads_ + seconds * rate_.readsPerSecond);
    }
    if (!started_ || nowMs > lastMs_)
        lastMs_ = nowMs;
    started_ = true;
}

bool InputAllowance::take(std::int64_t bytes, std::int64_t nowMs)
{
    refill(nowMs);
    bytes_ -= double(bytes);
    reads_ -= 1;
    return bytes_ >= 0 && reads_ >= 0;
}
