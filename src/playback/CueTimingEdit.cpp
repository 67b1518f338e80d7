#include "playback/CueTimingEdit.h"

#include "engine/Console.h"
#include "playback/CueTiming.h"

namespace cue_timing_edit {

QString apply(Console& console, const QString& cueNumber, const QString& timing)
{
    const QString cue = cueNumber.trimmed();
    if (timing.size() > kLongestText || !cue_timing::isWellFormed(timing))
        return QStringLiteral("Not a cue timing: ") + timing.left(kLongestText).trimmed();
    CueTable& table = console.cueTable();
    const int row = cue.isEmpty() ? -1 : table.findCueRow(cue);
    if (row < 1)
        return QStringLiteral("No cue ") + cue;
    const QString text = cue_timing::format(cue_timing::parse(timing));
    EditHistory& history = console.showHistory();
    history.seal();
    table.editCell(row, 1, text);
    history.seal();
    return QStringLiteral("Cue ") + table.cell(row, 0) + QStringLiteral(" timing ") + text;
}

QString applyLine(Console& console, const QString& line)
{
    const QString trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return QStringLiteral("Not a cue timing: ") + trimmed.left(kLongestText);
    return apply(console, trimmed.first(blank), trimmed.sliced(blank + 1).trimmed());
}

} // namespace cue_timing_edit
