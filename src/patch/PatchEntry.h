#pragma once

#include <QStringView>
#include <optional>

// How a fader number text becomes an entry of the patch table in force.
namespace patch_entry {

// The numeric value of the text rounded to the nearest integer (halves to even); a text without a
// leading number gives 0, which feeds the DMX channel from no fader. Nothing when the value does
// not fit a 16-bit entry (a patch file holding such a text is refused).
std::optional<int> entryOf(QStringView text);

// The same for a text typed in the patch window: a value that does not fit gives 0, so the DMX
// channel is fed by no fader.
int fromFaderText(QStringView text);

} // namespace patch_entry
