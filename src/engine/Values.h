#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// The console's number semantics, in one place: how a typed text becomes a number, how a number
// becomes a text, and the roundings. Every module calls these; nobody re-derives them.
namespace values {

// Numeric value of a text. Blanks, tabs and line feeds are skipped wherever they stand; then an
// optional sign, digits with at most one "." and an optional exponent (E or D) are read up to the
// first character that cannot continue the number. "&H" and "&O" read hexadecimal and octal.
// Never fails: a text with no leading number is 0. The result is always finite: a number beyond
// a Double is held at the largest Double with its sign, one too small for it reads as 0.
double numericValue(QStringView text);

// " 7", " .5", "-7", "-.5": a blank before a non-negative number, no zero before the point.
// NaN is written as 0 and an infinity as the largest double (both forms).
QString paddedForm(double value);

// "7", "0.5": no blank, a zero before the point, the user's decimal separator.
QString plainForm(double value);

// The decimal digits of a whole number.
QString wholeNumber(std::int64_t value);

// Nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
double nearest(double value);

// Round down.
double floorOf(double value);

// The percent every readout shows for a DMX output value 0..255 (the output monitor, the faders
// window's fader at full, the web remote's levels): the nearest whole percent of 255. It never
// falls on a half, and it gives back the fader percent p whose output is p x 2.55 rounded either
// way, so a channel set to 70 reads 70 wherever it is read. Values outside 0..255 are held there.
int percentOfDmx(int dmxValue);

// Round to the nearest binary32 value; beyond its range that is an infinity with the value's sign.
float single(double value);

// A 16-bit Integer field: the value rounded to nearest, or nothing when it does not fit.
std::optional<std::int16_t> toInteger(double value);

// The same, held at the nearest end of the 16-bit range instead of failing.
std::int16_t toIntegerClamped(double value);

// The integer part (toward zero) as an int, held at the nearest end of int's range; NaN gives 0.
// The one way a double becomes an int where the value is not known to fit (round it first when
// the caller wants a rounding).
int truncatedInt(double value);

// The "###.0" pattern: digits of the whole part without a leading zero, a point, one decimal
// (2.5 -> "2.5", 0.5 -> ".5", 10 -> "10.0", 0 -> ".0"). Beyond 1E15 a double holds no tenths, so
// the decimal is 0 ("1E300" gives its 301 digits and ".0"); NaN reads as 0 and an infinity as the
// largest double.
QString hashPointZero(double value);

// Shortest decimal text of a number with the user's decimal separator, no blank ("3630", "12.5").
QString localeNumber(double value);
// The same for a Single: the shortest text that reads back as the same binary32 value.
QString localeNumber(float value);

// Reads a number written by localeNumber (or with "."); nothing when the text is not a number.
std::optional<double> parseLocaleNumber(const QString& text);

} // namespace values
