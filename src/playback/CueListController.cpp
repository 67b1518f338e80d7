#include "playback/CueListController.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ShowCommands.h"
#include "engine/Values.h"
#include "platform/DialogService.h"
#include "platform/HelpViewer.h"

namespace {

// The crossfader below this position has Scene A live, so a cue is made ready in Scene B.
constexpr int kSceneALiveBelow = 6;

bool isLevelColumn(int column) { return column >= 3; }

} // namespace

CueListController::CueListController(Console& console, DialogService& dialogs, HelpViewer& help,
                                     ShowCommands& shows, Hooks hooks, QObject* parent)
    : QObject(parent), console_(console), dialogs_(dialogs), help_(help), shows_(shows), hooks_(std::move(hooks))
{
    CueTable& cues = table();
    connect(&cues, &CueTable::currentCellChanged, this, &CueListController::onTableCurrentCellChanged);
    // A change of the table's shape moves cues under the yellow cell: the edit ends there.
    connect(&cues, &CueTable::resetDone, this, &CueListController::dropHighlight);
    connect(&cues, &CueTable::rowInserted, this, &CueListController::dropHighlight);
    connect(&cues, &CueTable::rowRemoved, this, &CueListController::dropHighlight);
    connect(&cues, &CueTable::reordered, this, &CueListController::dropHighlight);
    connect(&cues, &CueTable::rowCellsChanged, this, &CueListController::dropHighlight);
    connect(&cues, &CueTable::markChanged, this, [this](int row) { emit cellColourChanged(row, 0); });
    connect(&cues, &CueTable::textsChanged, this, &CueListController::textsChanged);
}

CueTable& CueListController::table() const { return console_.cueTable(); }

// ---- Grid events ----------------------------------------------------------------------------------

void CueListController::moveCurrentCell(int row, int column)
{
    CueTable& cues = table();
    if (row < 1 || row > cues.rowCount() || column < 0 || column >= cues.columnCount())
        return;
    if (row == cues.currentRow() && column == cues.currentColumn())
        return;
    leaveCell();
    moving_ = true;
    cues.setCurrentCell(row, column);
    moving_ = false;
}

void CueListController::clickCell(int row, int column)
{
    moveCurrentCell(row, column);
    CueTable& cues = table();
    if (cues.currentRow() != row || cues.currentColumn() != column)
        return; // not a cell of the table
    if (column != 0) {
        highlightCell();
        return;
    }
    // Picking a cue only shows it; nothing is loaded.
    setHighlight(Cell{row, 0});
    setEditor(editorText_, false);
    cues.setStatusText(QStringLiteral("Cue: ") + cues.cell(row, 0));
}

void CueListController::doubleClickCell(int row, int column)
{
    if (column != 0)
        return;
    moveCurrentCell(row, column);
    CueTable& cues = table();
    if (cues.currentRow() != row)
        return;
    setHighlight(std::nullopt);
    const QString cueNumber = cues.cell(row, 0);
    if (console_.crossfader() < kSceneALiveBelow)
        cues.loadSceneB(cueNumber);
    else
        cues.loadSceneA(cueNumber);
}

// ---- Keys and the edit box ---------------------------------------------------------------------------

void CueListController::keyReleased(int key)
{
    const CueTable& cues = table();
    if (cues.currentRow() < 1)
        return; // the headings are never edited
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        if (cues.currentColumn() < cues.columnCount() - 1)
            moveBy(1);
        break;
    case Qt::Key_Left:
        if (cues.currentColumn() > 1)
            moveBy(-1);
        break;
    default:
        break;
    }
}

void CueListController::editorKeyReleased() { console_.showChanged = true; }

void CueListController::editorTextEdited(const QString& text)
{
    editorText_ = text;
    CueTable& cues = table();
    if (cues.currentColumn() == 0 || cues.currentRow() < 1)
        return; // cue numbers are not edited here
    // Kept as an edit (a change that comes without a key, pasted with the mouse, marks the show
    // changed all the same).
    cues.editCell(cues.currentRow(), cues.currentColumn(), text);
    setEditor(text, true);
}

// ---- Menu commands -------------------------------------------------------------------------------------

void CueListController::saveCue()
{
    CueTable& cues = table();
    const QString proposed = cues.currentRow() >= 1 ? cues.cell(cues.currentRow(), 0) : QString();
    const QString answer =
        dialogs_.prompt(QString::fromLatin1(kSavePrompt), QString::fromLatin1(kSaveTitle), proposed);
    // Blanks alone are no cue number: they would name the empty row of a fresh table.
    if (answer.trimmed().isEmpty())
        return;
    cues.recordCue(QStringLiteral("L"), answer, QString(), QString());
}

void CueListController::deleteCue()
{
    CueTable& cues = table();
    if (cues.currentRow() < 1)
        return;
    cues.deleteCueRow(cues.currentRow());
}

void CueListController::undo()
{
    dropHighlight();
    console_.showHistory().undo();
    showCurrentCellText();
}

void CueListController::redo()
{
    dropHighlight();
    console_.showHistory().redo();
    showCurrentCellText();
}

// After an undo or redo the cell it changed is the current one; the edit box, no longer editing,
// shows what that cell holds now rather than what was typed.
void CueListController::showCurrentCellText()
{
    const CueTable& cues = table();
    setEditor(cues.cell(cues.currentRow(), cues.currentColumn()), false);
}

void CueListController::openShow() { shows_.openShow(); }

void CueListController::save() { shows_.save(); }

void CueListController::saveShow() { shows_.saveShow(); }

void CueListController::exitConsole()
{
    if (hooks_.exitConsole)
        hooks_.exitConsole();
}

void CueListController::arrangeAllWindows()
{
    if (hooks_.arrangeAllWindows)
        hooks_.arrangeAllWindows();
}

void CueListController::showHelp()
{
    if (!help_.open(QString::fromLatin1(kHelpTopic)))
        dialogs_.message(QString::fromLatin1(kHelpMessage));
}

// ---- What the window shows ---------------------------------------------------------------------------

CueCellColour CueListController::cellColour(int row, int column) const
{
    if (highlighted_ && highlighted_->first == row && highlighted_->second == column)
        return CueCellColour::Yellow;
    if (column == 0 && table().isMarked(row))
        return CueCellColour::LightCyan;
    return CueCellColour::Default;
}

QString CueListController::statusText() const { return table().statusText(); }

QString CueListController::caption() const
{
    const QString& caption = table().captionText();
    return caption.isEmpty() ? QString::fromLatin1(kCaption) : caption;
}

QString CueListController::showName() const { return console_.showName; }

QString CueListController::showDate() const { return console_.showDate; }

// ---- Inner steps ------------------------------------------------------------------------------------

void CueListController::leaveCell()
{
    console_.showHistory().seal(); // typing into the next cell is an edit of its own
    CueTable& cues = table();
    const int row = cues.currentRow();
    const int column = cues.currentColumn();
    setHighlight(std::nullopt);
    setEditor(editorText_, false);
    if (row < 1 || !isLevelColumn(column))
        return;
    const double level = values::nearest(values::numericValue(cues.cell(row, column)));
    if (level < 0 || level > 100)
        dialogs_.message(QString::fromLatin1(kLevelMessage)); // the text stays as typed
}

void CueListController::highlightCell()
{
    console_.showHistory().seal();
    const CueTable& cues = table();
    const Cell current{cues.currentRow(), cues.currentColumn()};
    setHighlight(current);
    setEditor(cues.cell(current.first, current.second), true);
    emit editStarted();
}

void CueListController::moveBy(int columns)
{
    CueTable& cues = table();
    leaveCell();
    moving_ = true;
    cues.setCurrentCell(cues.currentRow(), cues.currentColumn() + columns);
    moving_ = false;
    highlightCell();
}

void CueListController::setHighlight(std::optional<Cell> cell)
{
    if (highlighted_ == cell)
        return;
    const std::optional<Cell> old = highlighted_;
    highlighted_ = cell;
    if (old)
        emit cellColourChanged(old->first, old->second);
    if (cell)
        emit cellColourChanged(cell->first, cell->second);
}

void CueListController::setEditor(const QString& text, bool highlighted)
{
    if (text == editorText_ && highlighted == editorHighlighted_)
        return;
    editorText_ = text;
    editorHighlighted_ = highlighted;
    emit editorChanged();
}

// The console moved the current cell (a cue was loaded, found or recorded): the edit of the cell
// that was current ends without the level check, which belongs to the user's own moves.
void CueListController::onTableCurrentCellChanged()
{
    if (!moving_)
        dropHighlight();
}

void CueListController::dropHighlight()
{
    setHighlight(std::nullopt);
    setEditor(editorText_, false);
}
