/*
 * Refills a token bucket by elapsed time, capped at the burst, and spends one token per message
 * allowed.
 */
#include "webremote/MessageRate.h"

#include <algorithm>

bool MessageRate::take(std::int64_t nowMs)
{
    if (started_ && nowMs > lastMs_)
        tokens_ = std::min<double>(burst_, tokens_ + double(nowMs - lastMs_) * perSecond_ / 1000.0);
    started_ = true;
    lastMs_ = std::max(lastMs_, nowMs);
    if (tokens_ < 1)
        return false;
    tokens_ -= 1;
    return true;
}
