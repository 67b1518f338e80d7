#pragma once

#include <QStringView>

// How a fader number text becomes an entry of the patch table in force.
namespace patch_entry {

// The numeric value of the text rounded to the nearest integer (halves to even). A text without a
// leading number gives 0, and so does a value that does not fit a 16-bit entry: either way the DMX
// channel is fed by no fader.
int fromFaderText(QStringView text);

} // namespace patch_entry
