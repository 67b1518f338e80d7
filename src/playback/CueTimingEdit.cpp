/*
 * Checks a timing text, finds the cue's row by its number and writes the timing's shortest text
 * into that row's fade column; applyLine first splits one line into the cue number and the timing.
 */
#include "playback/CueTimingEdit.h"

#include "engine/Console.h"
#include "playback/CueTiming.h"

namespace cue_timing_edit {

Result apply(Console& console, const QString& cueNumber, const QString& timing)
{
    const QString cue = cueNumber.trimmed();
    if (timing.size() > kLongestText || !cue_timing::isWellFormed(timing))
        return {false, QStringLiteral("Not a cue timing: ") + timing.left(kLongestText).trimmed()};
    CueTable& table = console.cueTable();
    // Found without moving the cue list's current cell, which a remote edit must leave alone.
    int row = -1;
    // The first row whose number equals the trimmed cue number wins; an empty cue number matches
    // no row and is reported as not found.
    for (int r = 1; r <= table.rowCount() && row < 0 && !cue.isEmpty(); ++r)
        if (table.cell(r, 0) == cue)
            row = r;
    if (row < 1)
        return {false, QStringLiteral("No cue ") + cue};
    // Stored in its normalized form: "3 D0/2" becomes "3 d0/2".
    const QString text = cue_timing::format(cue_timing::parse(timing));
    EditHistory& history = console.showHistory();
    history.seal();
    table.editCell(row, 1, text);
    history.seal();
    return {true, QStringLiteral("Cue ") + table.cell(row, 0) + QStringLiteral(" timing ") + text};
}

Result applyLine(Console& console, const QString& line)
{
    const QString trimmed = line.trimmed();
    // Only a space separates the cue from the timing, so a line with a tab between them and no
    // space is refused.
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return {false, QStringLiteral("Not a cue timing: ") + trimmed.left(kLongestText)};
    return apply(console, trimmed.first(blank), trimmed.sliced(blank + 1).trimmed());
}

} // namespace cue_timing_edit
