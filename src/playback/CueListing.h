#pragma once

#include "platform/PrintDocument.h"

#include <QString>
#include <vector>

class CueTable;

// The printed cue listing: the cue list window's caption and an empty line, then, in a fixed-pitch
// font, a heading with the channel numbers, a rule and one line per cue with its number, fade time,
// title and the level of every channel, each in a field of fixed width.
//
// Numbers and levels longer than their field are printed whole. A title longer than its field is
// cut, and it gives up room to a cue number or fade time that overflows, so that the level columns
// stay under their channel numbers.
class CueListing {
public:
    static constexpr const char* kTableFont = "Courier New";
    static constexpr const char* kRule =
        "  --- ---- ------------------------ --------------------------------------------------------------";
    static constexpr int kNumberWidth = 5;
    static constexpr int kTimeWidth = 5;
    static constexpr int kTitleWidth = 25;
    static constexpr int kLevelWidth = 4;
    // Where the level fields start: a printer too narrow for a line continues it there.
    static constexpr int kLevelsColumn = kNumberWidth + kTimeWidth + 1 + kTitleWidth;
    // The page is made wide enough for 24 channels; more continue on the lines below.
    static constexpr int kFitColumns = kLevelsColumn + 24 * kLevelWidth;

    // `marks[c]`, when given, is the one-letter mark of channel c's kind, printed before its
    // number in the heading ("  N7"); "" (a Dimmer) prints nothing new.
    CueListing(const CueTable& table, int channels, std::vector<QString> marks = {});

    QString headingLine() const;
    // The line of one cue-table row (1..R).
    QString cueLine(int row) const;
    // Caption, empty line, heading, rule and every cue; rows with no text at all (the empty row of
    // an empty table) are left out.
    PrintDocument document(const QString& caption) const;
    // The same in pieces: the document up to the rule, then the line of each row (1..R) in turn.
    PrintDocument begin(const QString& caption) const;
    void addCue(PrintDocument& document, int row) const;

    // The file name proposed when the listing is saved as a PDF.
    static QString pdfName(const QString& showName);

private:
    QString line(const QString& number, const QString& time, const QString& title, int row) const;
    bool isBlank(int row) const;

    const CueTable& table_;
    int channels_;
    std::vector<QString> marks_;
};
