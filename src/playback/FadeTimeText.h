#pragma once

#include <QString>
#include <cstdint>

// The run console's fade time box holds seconds as the operator typed them, in the system's number
// format. These read it into the time a crossfade takes and step it up and down.
//
// A text is read as a number in the user's locale (or with "." as the decimal point, as show files
// write cue fade times), never with a group separator: in German "2,5" and "2.5" are both 2.5 s
// and "2.500" is 2.5 s, not 2,500. A text that is not a number gives its leading number, read up
// to a blank or a group separator ("3s" is 3, "2 500" is 2, "abc" and the empty text 0). A negative or NaN time is 0, a cut; a time too long for a 32-bit
// count of milliseconds (about 24.8 days, "1e400", "inf") is the longest that fits.
namespace fade_time_text {

// The fade time in seconds the text stands for: finite, 0 or more.
double seconds(const QString& text);

// The same in whole milliseconds, rounded half to even, within 0..2147483647.
std::int32_t milliseconds(const QString& text);

// The text after one step of the spinner: the number in it plus or minus half a second, never
// below 0, written back in its shortest form with the user's decimal separator ("5" -> "5.5").
QString steppedUp(const QString& text);
QString steppedDown(const QString& text);

} // namespace fade_time_text
