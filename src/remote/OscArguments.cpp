#include "remote/OscArguments.h"

#include "engine/Values.h"

#include <charconv>
#include <cmath>

namespace osc_arguments {

namespace {

bool isInteger(const OscArgument& a)
{
    return a.type == 'i' || a.type == 'h';
}
bool isReal(const OscArgument& a)
{
    return a.type == 'f' || a.type == 'd';
}
bool isText(const OscArgument& a)
{
    return a.type == 's' || a.type == 'S';
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The shortest text that reads back as the same number, with "." as the point and no exponent.
// A float argument is written as the binary32 value it was on the wire, so 25.3f gives "25.3".
template <typename T> QString pointText(T value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> finiteReal(const OscArgument& a)
{
    if (!isReal(a) || !std::isfinite(a.real))
        return std::nullopt;
    return a.real;
}

// An int or a finite float not below zero as text: an int in its digits, a float or double as
// `writeReal` writes it (told whether it came as a 32-bit float). None for any other argument.
template <typename WriteReal>
std::optional<QString> nonNegativeText(const OscArgument& a, WriteReal writeReal)
{
    if (isInteger(a))
        return a.integer < 0 ? std::nullopt : std::optional<QString>(values::wholeNumber(a.integer));
    const std::optional<double> real = finiteReal(a);
    if (!real || *real < 0)
        return std::nullopt;
    return writeReal(*real, a.type == 'f');
}

} // namespace

std::optional<double> levelFraction(const OscArgument& argument)
{
    if (isInteger(argument)) {
        if (argument.integer < 0 || argument.integer > 100)
            return std::nullopt;
        return double(argument.integer) / 100.0;
    }
    if (argument.type == 'T')
        return 1.0;
    if (argument.type == 'F')
        return 0.0;
    const std::optional<double> real = finiteReal(argument);
    if (!real || *real < 0 || *real > 100)
        return std::nullopt;
    return *real <= 1 ? *real : *real / 100.0;
}

int percentOf(double fraction)
{
    return int(values::nearest(fraction * 100.0));
}

int dmxOf(double fraction)
{
    return int(values::nearest(fraction * 255.0));
}

std::optional<bool> switchValue(const OscArgument& argument)
{
    if (isInteger(argument))
        return argument.integer != 0;
    if (argument.type == 'T' || argument.type == 'I')
        return true;
    if (argument.type == 'F')
        return false;
    if (const std::optional<double> real = finiteReal(argument))
        return *real != 0;
    return std::nullopt;
}

std::optional<QString> numberText(const OscArgument& argument, int longestText)
{
    if (isInteger(argument) || isReal(argument))
        return nonNegativeText(
            argument, [](double v, bool isFloat) { return isFloat ? pointText(float(v)) : pointText(v); });
    if (!isText(argument))
        return std::nullopt;
    const QString text = argument.text.trimmed();
    if (text.isEmpty() || text.size() > longestText || hasControlCharacter(text))
        return std::nullopt;
    return text;
}

std::optional<QString> secondsText(const OscArgument& argument)
{
    if (isInteger(argument) || isReal(argument))
        return nonNegativeText(argument, [](double v, bool isFloat) {
            return isFloat ? values::localeNumber(float(v)) : values::localeNumber(v);
        });
    if (!isText(argument))
        return std::nullopt;
    const QString text = argument.text.trimmed();
    const std::optional<double> seconds = values::parseLocaleNumber(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
        return std::nullopt;
    return text;
}

std::optional<int> port(const OscArgument& argument)
{
    double value = 0;
    if (isInteger(argument))
        value = double(argument.integer);
    else if (const std::optional<double> real = finiteReal(argument))
        value = *real;
    else
        return std::nullopt;
    if (value != std::floor(value) || value < 1 || value > 65535)
        return std::nullopt;
    return int(value);
}

QString printable(const QString& text, int longest)
{
    QString shown = text.left(longest);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    if (text.size() > longest)
        shown += QStringLiteral("...");
    return shown;
}

QString typeTags(const OscMessage& message)
{
    QString tags(1, u',');
    for (const OscArgument& argument : message.arguments)
        tags += QLatin1Char(argument.type);
    return tags;
}

} // namespace osc_arguments
