#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What a cue's fade cell may say beyond one fade time. The timing is written in the cell itself,
// so it moves with its cue wherever the cue goes (sorting, renumbering, copies, undo, show files,
// recovery copies), and a reader that takes the cell's leading number fades at the up time:
//
//   UP[/DOWN] [dUPDELAY[/DOWNDELAY]] [fFOLLOW] [>LINK]
//
//   "3/5"          channels that rise take 3 s, channels that fall 5 s
//   "3 d0/2"       everything in 3 s, the falling channels wait 2 s first
//   "0.2 f0 >1"    a 0.2 s fade, the next Go by itself as soon as it completes, cue 1 next
//
// Times are seconds ("2", "2.5", ".5"; "." or the user's decimal separator). The parts after the
// first are separated by blanks, come in any order and at most once each; the markers may be
// written in either case. A down time or delay left out is the up one (a delay 0). A link is a cue
// number up to the next blank. A text that does not follow this grammar has no timing beyond its
// leading number, read as the fade time box always read it.
struct CueTiming {
    std::int32_t upMs = 0;
    std::int32_t downMs = 0;
    std::int32_t upDelayMs = 0;
    std::int32_t downDelayMs = 0;
    std::optional<std::int32_t> followMs; // none: the next Go waits for the operator
    QString link;                         // empty: the next cue in order

    // Channels do not all move together: split up/down times or a delay.
    bool splits() const { return upMs != downMs || upDelayMs != 0 || downDelayMs != 0; }
    // The longest part: when the last channel arrives.
    std::int64_t lengthMs() const;
    bool operator==(const CueTiming&) const = default;
};

namespace cue_timing {

// The timing a fade cell (or the fade time box) stands for. Never fails: a text outside the
// grammar is a plain fade at its leading number. Each time is held within 0..2147483647 ms.
CueTiming parse(const QString& text);

// True when the text follows the grammar (a plain number does too).
bool isWellFormed(const QString& text);

// The shortest text of the grammar for a timing, "." as the decimal point ("3/5", "3 d0/2 f1 >7").
// A timing with nothing beyond its up time is the plain number.
QString format(const CueTiming& timing);

// Seconds as the grammar writes them: "3", "2.5", "0.05".
QString secondsText(std::int32_t ms);

} // namespace cue_timing
