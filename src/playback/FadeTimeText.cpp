#include "playback/FadeTimeText.h"

#include "engine/Values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fade_time_text {

namespace {

constexpr double kStepSeconds = 0.5;
constexpr double kLongestMs = std::numeric_limits<std::int32_t>::max();

} // namespace

double seconds(const QString& text)
{
    const std::optional<double> exact = values::parseLocaleNumber(text);
    const double value = exact ? *exact : values::numericValue(text);
    if (std::isnan(value) || value <= 0)
        return 0;
    return std::min(value, std::numeric_limits<double>::max());
}

std::int32_t milliseconds(const QString& text)
{
    const double ms = values::nearest(std::min(seconds(text) * 1000.0, kLongestMs));
    return static_cast<std::int32_t>(ms);
}

QString steppedUp(const QString& text)
{
    return values::plainForm(std::min(seconds(text) + kStepSeconds, std::numeric_limits<double>::max()));
}

QString steppedDown(const QString& text)
{
    const double down = seconds(text) - kStepSeconds;
    return down < 0 ? QStringLiteral("0") : values::plainForm(down);
}

} // namespace fade_time_text
