#include "engine/Values.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace values {

namespace {

bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The characters of the text without blanks, tabs and line feeds, as plain ASCII (anything else
// ends the number anyway).
std::string compacted(QStringView text)
{
    std::string out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isSkipped(c))
            continue;
        out.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x7f');
    }
    return out;
}

double radixValue(const std::string& s, std::size_t pos, int radix)
{
    double value = 0;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0 || digit >= radix)
            break;
        // A long run of digits is held at the largest Double rather than running to infinity.
        value = std::min(value * radix + digit, std::numeric_limits<double>::max());
    }
    return value;
}

// Whether a decimal text that the library found out of a Double's range is too small (rather
// than too large): its first significant digit stands before the decimal point or after it,
// moved by the exponent. The exponent is read with saturation, so any length of digits is safe.
bool belowDoubleRange(const std::string& number)
{
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min<long long>(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    // Decimal position of the first significant digit: the count of whole digits from it, or
    // minus the zeros between the point and it.
    long long position = 0;
    bool seenPoint = false, significant = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (c >= '1' && c <= '9' && !significant) {
            significant = true;
            if (seenPoint)
                break;
            ++position;
        } else if (c >= '0' && c <= '9') {
            if (!seenPoint && significant)
                ++position;
            else if (seenPoint && !significant)
                --position;
        }
    }
    return position + exponent <= 0;
}

// A value every text form can write: NaN as 0, an infinity as the largest Double.
double finiteOrHeld(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
}

} // namespace

double numericValue(QStringView text)
{
    const std::string s = compacted(text);
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return radixValue(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return radixValue(s, 2, 8);
    }
    // Collect the longest prefix that reads as a decimal number, then let the library convert it
    // so that the result is correctly rounded.
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        number.push_back(s[i++]);
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            number.push_back(s[i]);
            digits = true;
        } else if (s[i] == '.' && !point) {
            number.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent.push_back(s[j++]);
        const std::size_t firstDigit = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            exponent.push_back(s[j++]);
        if (j > firstDigit)
            number += exponent;
    }
    const char* begin = number.c_str();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, number.c_str() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a Double: keep the sign and magnitude class.
        const bool negative = number[0] == '-';
        if (belowDoubleRange(number))
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    }
    return value;
}

namespace {

// Digits of |value| with at most 15 significant digits, no leading zero before the point, no
// trailing zeros; large and tiny magnitudes in E notation ("1E+16", "1E-07").
std::string unsignedDigits(double magnitude)
{
    if (magnitude == 0)
        return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", magnitude); // 15 significant digits
    std::string text(buf);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    const int exponent = std::stoi(text.substr(e + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (exponent >= 15 || exponent < -10) {
        std::string out(1, digits[0]);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exp;
    }
    if (exponent < 0)
        return "." + std::string(std::size_t(-exponent - 1), '0') + digits;
    const std::size_t whole = std::size_t(exponent) + 1;
    if (digits.size() <= whole)
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

} // namespace

QString paddedForm(double value)
{
    value = finiteOrHeld(value);
    const std::string digits = unsignedDigits(std::fabs(value));
    const bool negative = value < 0 && digits != "0";
    return QString::fromLatin1((negative ? "-" : " ") + digits);
}

QString plainForm(double value)
{
    value = finiteOrHeld(value);
    std::string digits = unsignedDigits(std::fabs(value));
    if (digits[0] == '.')
        digits.insert(digits.begin(), '0');
    QString text = QString::fromLatin1(digits);
    text.replace(u'.', QLocale().decimalPoint());
    const bool negative = value < 0 && digits != "0";
    return negative ? u'-' + text : text;
}

QString wholeNumber(std::int64_t value) { return QString::number(value); }

double nearest(double value) { return std::nearbyint(value); }

double floorOf(double value) { return std::floor(value); }

int percentOfDmx(int dmxValue)
{
    // Whole numbers only: 100 v / 255 to the nearest, as (200 v + 255) div 510.
    const int v = std::clamp(dmxValue, 0, 255);
    return (200 * v + 255) / 510;
}

float single(double value)
{
    // From this magnitude on, the nearest binary32 value is an infinity (what the hardware gives,
    // spelled out, since the language leaves a conversion out of range undefined).
    constexpr double kOverflow = 0x1.ffffffp127;
    if (std::fabs(value) >= kOverflow)
        return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::optional<std::int16_t> toInteger(double value)
{
    const double rounded = nearest(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::int16_t toIntegerClamped(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = nearest(value);
    if (rounded < -32768.0)
        return -32768;
    if (rounded > 32767.0)
        return 32767;
    return static_cast<std::int16_t>(rounded);
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

QString hashPointZero(double value)
{
    value = finiteOrHeld(value);
    const double magnitude = std::fabs(value);
    // Format patterns round halves away from zero. From 1E15 on a double carries no tenths (and
    // ten times it may not fit), so the whole part is the number itself and the decimal 0.
    double whole = std::round(magnitude);
    int decimal = 0;
    if (magnitude < 1e15) {
        const double tenths = std::round(magnitude * 10.0);
        whole = std::floor(tenths / 10.0);
        decimal = static_cast<int>(tenths - whole * 10.0); // 0..9: tenths is a whole number below 1E16
    }
    // Below 1E15 the whole part is a 64-bit integer, written without the floating-point formatter
    // (the run console writes the time left ten times a second).
    QString text = whole <= 0 ? QString()
                   : magnitude < 1e15 ? QString::number(static_cast<qint64>(whole))
                                      : QString::number(whole, 'f', 0);
    text += u'.' + QString::number(decimal);
    return value < 0 && (whole > 0 || decimal > 0) ? u'-' + text : text;
}

namespace {
template <typename T> QString shortestLocaleText(T value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    QString text = QString::fromLatin1(buf, int(result.ptr - buf));
    text.replace(u'.', QLocale().decimalPoint());
    return text;
}
} // namespace

QString localeNumber(double value) { return shortestLocaleText(value); }

QString localeNumber(float value) { return shortestLocaleText(value); }

std::optional<double> parseLocaleNumber(const QString& text)
{
    QLocale locale;
    bool ok = false;
    double value = locale.toDouble(text.trimmed(), &ok);
    if (ok)
        return value;
    value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok)
        return value;
    return std::nullopt;
}

} // namespace values
