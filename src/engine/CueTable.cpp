#include "engine/CueTable.h"

#include "engine/Console.h"
#include "engine/CueRowEdit.h"
#include "engine/EditHistory.h"
#include "engine/ValueEdit.h"
#include "engine/Values.h"
#include "platform/DialogService.h"

#include <algorithm>
#include <array>

namespace {

// Blanks only, as typed cue numbers are trimmed; tabs and other characters stay.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return (first == 0 && last == text.size()) ? text : text.mid(first, last - first);
}

const QString kNoText;

// True when a sort moved no row past another, leaving aside the row that was at `movedRow`.
bool othersKeptTheirOrder(const QList<int>& newRowOfOldRow, int movedRow)
{
    int last = 0;
    for (int old = 1; old < newRowOfOldRow.size(); ++old) {
        if (old == movedRow)
            continue;
        if (newRowOfOldRow[old] < last)
            return false;
        last = newRowOfOldRow[old];
    }
    return true;
}

// What the Edit menu calls a cell edit: "Level of Cue 5 Channel 3".
QString cellEditText(const QString& cueNumber, int column)
{
    const QString cue = QStringLiteral("Cue ") + cueNumber;
    switch (column) {
    case 0:
        return QStringLiteral("Edit Number of ") + cue;
    case 1:
        return QStringLiteral("Edit Fade Time of ") + cue;
    case 2:
        return QStringLiteral("Edit Title of ") + cue;
    default:
        return QStringLiteral("Edit Level of ") + cue + QStringLiteral(" Channel ") + QString::number(column - 2);
    }
}

} // namespace

CueTable::CueTable(Console& console) : console_(console)
{
    rows_.push_back(Row{{QStringLiteral("Cue"), QStringLiteral("Fade"), QStringLiteral("Title")}, false});
    rows_.push_back(Row{std::vector<QString>(3), false});
}

const QString& CueTable::levelText(int level)
{
    static const std::array<QString, 101> texts = [] {
        std::array<QString, 101> t;
        for (int i = 0; i <= 100; ++i)
            t[std::size_t(i)] = values::wholeNumber(i);
        return t;
    }();
    return texts[std::size_t(std::clamp(level, 0, 100))];
}

// ---- Row access ---------------------------------------------------------------------------------

const QString& CueTable::cell(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_)
        return kNoText;
    return rows_[std::size_t(row)].cells[std::size_t(column)];
}

void CueTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_)
        return;
    QString& target = rows_[std::size_t(row)].cells[std::size_t(column)];
    if (target == text)
        return;
    target = text;
    if (column == 0 && row > 0)
        checkOrderAround(row);
    emit cellChanged(row, column);
}

void CueTable::editCell(int row, int column, const QString& text)
{
    if (row < 1 || row > rowCount() || column < 0 || column >= columns_)
        return;
    const QString before = cell(row, column);
    if (before == text)
        return;
    setCell(row, column, text);
    auto put = [this, row, column](const QString& value) {
        setCell(row, column, value);
        setCurrentCell(row, column);
    };
    console_.showHistory().record(std::make_unique<ValueEdit<QString>>(
        cellEditText(cell(row, 0), column), before, text, put,
        QStringLiteral("cell %1 %2").arg(row).arg(column)));
}

bool CueTable::isMarked(int row) const
{
    return row >= 1 && row <= rowCount() && rows_[std::size_t(row)].marked;
}

void CueTable::setMarked(int row, bool marked)
{
    if (row < 1 || row > rowCount() || rows_[std::size_t(row)].marked == marked)
        return;
    rows_[std::size_t(row)].marked = marked;
    emit markChanged(row);
}

std::vector<QString> CueTable::fitted(std::vector<QString> cells) const
{
    cells.resize(std::size_t(columns_));
    return cells;
}

void CueTable::setRowCells(int row, std::vector<QString> cells)
{
    rows_[std::size_t(row)].cells = fitted(std::move(cells));
    checkOrderAround(row);
    emit rowCellsChanged(row);
}

void CueTable::applyRowChange(const RowChange& change, bool toOld)
{
    const int from = toOld ? change.after : change.before; // where the row stands now
    const int to = toOld ? change.before : change.after;   // where it goes
    const Row& content = toOld ? change.oldRow : change.newRow;
    if (from > 0 && from == to && to <= rowCount()) {
        setRowCells(to, content.cells);
        setMarked(to, content.marked);
    } else {
        if (from > 0)
            removeRow(from);
        if (to > 0) {
            insertRow(to, content.cells);
            setMarked(to, content.marked);
        }
    }
    setCurrentCell(to > 0 ? to : std::min(std::max(from, 1), rowCount()), 0);
}

void CueTable::recordRowChange(const QString& text, RowChange change)
{
    console_.showHistory().record(std::make_unique<CueRowEdit>(*this, text, std::move(change)));
}

void CueTable::setCurrentCell(int row, int column)
{
    row = std::clamp(row, 0, rowCount());
    column = std::clamp(column, 0, columns_ - 1);
    if (row == currentRow_ && column == currentColumn_)
        return;
    currentRow_ = row;
    currentColumn_ = column;
    emit currentCellChanged(row, column);
}

// ---- Operations -----------------------------------------------------------------------------------

void CueTable::resetCueTable()
{
    emit aboutToReset();
    const int n = console_.numChannels();
    columns_ = n + 3;
    std::vector<QString> headings{QStringLiteral("Cue"), QStringLiteral("Fade"), QStringLiteral("Title")};
    headings.reserve(std::size_t(columns_));
    for (int c = 1; c <= n; ++c)
        headings.push_back(values::wholeNumber(c));
    rows_.clear();
    rows_.push_back(Row{std::move(headings), false});
    rows_.push_back(Row{std::vector<QString>(std::size_t(columns_)), false});
    inOrder_ = true;
    currentRow_ = 1;
    currentColumn_ = 0;
    emit resetDone();
    emit currentCellChanged(currentRow_, currentColumn_);
}

int CueTable::findCueRow(QString& text)
{
    text = trimBlanks(text);
    int found = -1;
    // In order, a cue with this number can only be among the rows of the same value.
    const double key = inOrder_ ? values::numericValue(text) : 0;
    for (int r = inOrder_ ? firstRowFrom(key) : 1; r <= rowCount(); ++r) {
        if (rows_[std::size_t(r)].cells[0] == text) {
            found = r;
            break;
        }
        if (inOrder_ && keyOf(r) != key)
            break;
    }
    setCurrentCell(found > 0 ? found : rowCount(), 0);
    return found;
}

int CueTable::findCueRow(const QString& text)
{
    QString copy = text;
    return findCueRow(copy);
}

void CueTable::loadSceneA(const QString& cueNumber) { loadScene(cueNumber, false); }

void CueTable::loadSceneB(const QString& cueNumber) { loadScene(cueNumber, true); }

void CueTable::loadScene(const QString& cueNumber, bool sceneB)
{
    QString number = trimBlanks(cueNumber);
    if (number.isEmpty())
        return;
    const int row = findCueRow(number);
    if (row < 0)
        return;

    const Row& cue = rows_[std::size_t(row)];
    console_.fadeTimeText = cue.cells[1];
    (sceneB ? console_.sceneNameB : console_.sceneNameA) = cue.cells[2];
    (sceneB ? console_.sceneCueB : console_.sceneCueA) = cue.cells[0];
    console_.notifyRunDisplayChanged();

    // Every fader is set first and the mixer runs once: the readouts and the final frame are the
    // same as moving the faders one by one, without hundreds of intermediate mixes. A level
    // outside 0..100 puts its fader at the nearest end.
    const int n = console_.numChannels();
    const int base = sceneB ? n : 0;
    for (int c = 0; c < n; ++c) {
        const double level = values::numericValue(cell(row, 3 + c));
        console_.setFaderPosition(base + c, values::toIntegerClamped(100.0 - level));
    }
    console_.updateLevels();

    setStatusText(QStringLiteral("Cue ") + number +
                  (sceneB ? QStringLiteral(" Loaded into Scene B") : QStringLiteral(" Loaded into Scene A")));
    setCurrentCell(row, 0);
    setMarked(row, true);
}

// The live level of a channel is read from the output frame at the first DMX slot the patch feeds
// from that channel: under the one-to-one patch that is the channel's own slot, and under any
// other patch it is still what the channel is sending. A channel that feeds no slot sends
// nothing and records 0.
int CueTable::liveLevel(int channelIndex) const
{
    for (int slot = 1; slot <= Console::kSlots; ++slot)
        if (console_.patch[std::size_t(slot)] == channelIndex + 1)
            return console_.dmxOut[std::size_t(slot)] * 100 / 255;
    return 0;
}

void CueTable::recordCue(const QString& source, const QString& cueNumber, const QString& fadeTime,
                         const QString& title)
{
    QString number = cueNumber;
    int row = findCueRow(number);
    std::vector<QString> cells;
    if (row < 0) {
        cells.resize(std::size_t(columns_));
        cells[0] = number;
        cells[1] = fadeTime.isEmpty() ? QStringLiteral("2") : fadeTime;
        cells[2] = title;
    } else {
        cells = rows_[std::size_t(row)].cells;
        if (!fadeTime.isEmpty())
            cells[1] = fadeTime;
        if (!title.isEmpty())
            cells[2] = title;
    }

    const int n = std::min(console_.numChannels(), columns_ - 3);
    for (int c = 0; c < n; ++c) {
        int level = 0;
        if (source == u"A")
            level = console_.faderLevel(c);
        else if (source == u"B")
            level = console_.faderLevel(console_.numChannels() + c);
        else if (source == u"L")
            level = liveLevel(c);
        cells[std::size_t(3 + c)] = levelText(level);
    }

    // A new cue goes where the sort puts it: after every cue of a lower value, ahead of those of
    // the same value. In a table known to be in order that place is found by binary search, so a
    // record costs as little at 13,000 cues as at 10; otherwise it goes in at the top and the
    // table is sorted. The empty row a fresh table holds stays, as a cue with no number, where
    // the sort leaves it.
    RowChange change;
    if (row > 0) {
        change.before = row;
        change.oldRow = rows_[std::size_t(row)];
        setRowCells(row, std::move(cells));
    } else {
        row = inOrder_ ? firstRowFrom(values::numericValue(number)) : 1;
        insertRow(row, std::move(cells));
    }
    setCurrentCell(row, 0);
    const QList<int> moved = inOrder_ ? QList<int>() : sortRows();
    // The current cell followed the recorded row through the sort.
    change.after = currentRow_;
    change.newRow = rows_[std::size_t(currentRow_)];
    const bool recordedOver = change.before > 0;
    const bool undoable = othersKeptTheirOrder(moved, row);
    if (undoable) {
        recordRowChange(QStringLiteral("Record Cue ") + number, std::move(change));
    } else {
        // A table that was out of order before: this edit is more than one row, so the steps
        // before it no longer fit the table and are dropped.
        console_.showChanged = true;
        console_.showHistory().clear();
    }
    // A record over a cue that was there replaces its levels without a question: the status line
    // says which cue went, and how to get it back.
    if (recordedOver)
        setStatusText(recordedOverText(number, rows_[std::size_t(currentRow_)].cells[2], undoable));
}

QString CueTable::recordedOverText(const QString& number, const QString& title, bool undoable)
{
    QString text = QStringLiteral("Cue ") + trimBlanks(number);
    if (!trimBlanks(title).isEmpty())
        text += QStringLiteral(" '") + title + QLatin1Char('\'');
    text += QStringLiteral(" recorded over");
    if (undoable)
        text += QStringLiteral(": Ctrl+Z undoes");
    return text;
}

void CueTable::deleteCue(DialogService& dialogs)
{
    QString answer = dialogs.prompt(QStringLiteral("Cue Number to delete: "), QStringLiteral("Delete cue"), QString());
    if (trimBlanks(answer).isEmpty())
        return;
    const int row = findCueRow(answer);
    if (row > 0)
        deleteCueRow(row);
    else
        dialogs.message(QStringLiteral("There is no cue ") + trimBlanks(answer) +
                        QStringLiteral(" in this show: nothing was deleted."));
}

bool CueTable::deleteCueRow(int row)
{
    if (row < 1 || row > rowCount())
        return false;
    RowChange change;
    change.before = row;
    change.oldRow = rows_[std::size_t(row)];
    const bool onlyRow = rowCount() == 1;
    removeRow(row);
    if (onlyRow) { // the only row is emptied, not removed
        change.after = row;
        change.newRow = rows_[std::size_t(row)];
    }
    const QString& number = change.oldRow.cells[0];
    recordRowChange(number.isEmpty() ? QStringLiteral("Delete Cue") : QStringLiteral("Delete Cue ") + number,
                    std::move(change));
    return true;
}

void CueTable::loadSubmasterScenes()
{
    const int count = std::clamp(console_.numSubmasters, 0, Console::kSubmasterCapacity);
    for (int j = 0; j < count; ++j)
        loadSubmasterScene(j);
}

bool CueTable::loadSubmasterScene(int sub)
{
    if (sub < 0 || sub >= Console::kSubmasterCapacity)
        return false;
    // The cue number as a file would write it: 0.5 looks for ".5".
    QString number = values::paddedForm(console_.subCue[std::size_t(sub)]).trimmed();
    const int row = findCueRow(number);
    if (row <= 0)
        return false;
    copyLevelsToSubmaster(row, sub);
    return true;
}

void CueTable::copyLevelsToSubmaster(int row, int sub)
{
    if (row < 1 || row > rowCount() || sub < 0 || sub >= Console::kSubmasterCapacity)
        return;
    const int n = console_.numChannels();
    for (int c = 0; c < n; ++c)
        console_.subChannelLevel(c, sub) = values::toIntegerClamped(values::numericValue(cell(row, 3 + c)));
}

void CueTable::setStatusText(const QString& text)
{
    statusText_ = text;
    emit textsChanged();
}

void CueTable::setCaptionText(const QString& text)
{
    captionText_ = text;
    emit textsChanged();
}
