#include "playback/FadeTimeText.h"

#include "engine/Values.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace fade_time_text {

namespace {

constexpr double kStepSeconds = 0.5;
constexpr double kLongestMs = std::numeric_limits<std::int32_t>::max();

// A number in the locale, or with "." as the decimal point, and no group separator: in a locale
// that groups with "." (German), "2.500" is two and a half seconds, never 2,500.
std::optional<double> exactNumber(const QString& text)
{
    for (QLocale locale : {QLocale(), QLocale::c()}) {
        locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

// The number a text begins with, read up to the first blank or group separator and with the
// locale's decimal separator taken as a point: "3s" is 3, "2 500" is 2, and "1,5x" in a locale
// with a decimal comma is 1.5.
double leadingNumber(const QString& text)
{
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // A "." is a decimal point in every locale, never a separator of groups.
    const bool groupEnds = !group.isEmpty() && group != QStringLiteral(".");
    qsizetype end = 0;
    while (end < text.size() && !text[end].isSpace() && !(groupEnds && QStringView(text).sliced(end).startsWith(group)))
        ++end;
    QString number = text.left(end);
    if (point != QStringLiteral("."))
        number.replace(point, QStringLiteral("."));
    return values::numericValue(number);
}

} // namespace

double seconds(const QString& text)
{
    const QString trimmed = text.trimmed();
    const std::optional<double> exact = exactNumber(trimmed);
    const double value = exact ? *exact : leadingNumber(trimmed);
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
