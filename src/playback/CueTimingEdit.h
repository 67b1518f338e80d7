#pragma once

#include <QString>

class Console;

// The operator's edit of a cue's timing, wherever it comes from (the timing dialog, the command
// line, OSC): the cue's fade cell becomes the shortest text of the timing, one step of the show's
// edit history (undo: "Edit Fade Time of Cue 5").
namespace cue_timing_edit {

// The longest timing text taken from outside; longer ones are refused whole.
constexpr int kLongestText = 200;

// What to tell the operator: "Cue 5 timing 3/5" when done, or why nothing changed ("No cue 7",
// "Not a cue timing: 3/x").
struct Result {
    bool done = false;
    QString message;
};

// Sets the timing of the cue numbered `cueNumber` from a text of the timing grammar.
Result apply(Console& console, const QString& cueNumber, const QString& timing);

// The same from one line "<cue> <timing>" ("5 3/5 d0/2 f1 >7"), as the command line and OSC send it.
Result applyLine(Console& console, const QString& line);

} // namespace cue_timing_edit
