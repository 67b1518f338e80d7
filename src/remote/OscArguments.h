#pragma once

#include "platform/OscMessage.h"

#include <QString>
#include <optional>

// How the arguments of an OSC message are read. Tablets and show controllers send the same value
// in different types (a fader sends 0.5 as a float, a script sends 50 as an int), so every reader
// here accepts each type that can carry the value unambiguously and refuses the rest.
namespace osc_arguments {

// A level as a fraction of full (0..1). An int (i, h) is a percent 0..100; a float (f, d) of
// 0..1 is a fraction and one above 1 up to 100 a percent, so int 1 is 1 % and float 1.0 is full;
// true is full, false zero. Anything else (a string, NaN, an infinity, a value out of range): none.
std::optional<double> levelFraction(const OscArgument& argument);

// A fraction of full as a percent 0..100 and as a DMX value 0..255, rounded to nearest.
int percentOf(double fraction);
int dmxOf(double fraction);

// On or off: an int or float is on when it is not 0, true and the impulse (I) are on, false is
// off. None for a string, NaN or an infinity.
std::optional<bool> switchValue(const OscArgument& argument);

// A number not below zero as text with "." as its point (25.5 from a float gives "25.5", 3 gives
// "3"), or a string as sent, without blanks around it. None for a negative or non-finite number,
// an empty string, a string with control characters or one longer than `longestText`.
std::optional<QString> numberText(const OscArgument& argument, int longestText);

// Seconds for the fade time box: a number not below zero written as the operator would type it
// (the user's decimal separator), or a string that reads as such a number. None otherwise.
std::optional<QString> secondsText(const OscArgument& argument);

// A UDP port 1..65535 sent as an int, or as a float that holds a whole number.
std::optional<int> port(const OscArgument& argument);

// Text sent by a client, fit to show in one log line: control characters as "?", cut at a length.
QString printable(const QString& text, int longest = 80);

// The type tags of the message's arguments (",if"), for the log.
QString typeTags(const OscMessage& message);

} // namespace osc_arguments
