#include "playback/CueListWindow.h"

#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/CueTableModel.h"
#include "platform/gui/ConsoleKeys.h"
#include "platform/gui/FixedColumnTableView.h"
#include "playback/CueListGridModel.h"
#include "playback/CueListing.h"
#include "playback/CueListingBuilder.h"
#include "platform/DialogService.h"
#include "playback/CueTimingDialog.h"
#include "playback/CueTimingEdit.h"
#include "platform/ListingPrinter.h"
#include "platform/gui/Twips.h"
#include "platform/gui/UndoMenu.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

using twips::toPx;

namespace {

// Places a control given in twips, as the window was designed.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
}

constexpr int kGridTop = 840;
constexpr int kWidthMargin = 100;   // the grid is this much narrower than the window
constexpr int kHeightMargin = 1500; // and this much lower
constexpr int kBottomGap = 500;     // between the window and the screen's bottom edge at load

QAction* addCommand(QWidget* menu, const QString& text, const char* name, std::function<void()> command)
{
    auto* action = new QAction(text, menu);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, menu, [command = std::move(command)] { command(); });
    menu->addAction(action);
    return action;
}

} // namespace

CueListWindow::CueListWindow(Console& console, ShowCommands& shows, Platform platform,
                             CueListController::Hooks hooks, QWidget* parent)
    : QMainWindow(parent),
      console_(console),
      platform_(platform),
      controller_(new CueListController(console, platform.dialogs, platform.help, shows, std::move(hooks), this)),
      tableModel_(new CueTableModel(console.cueTable(), this)),
      gridModel_(new CueListGridModel(*tableModel_, *controller_, this))
{
    setObjectName(QStringLiteral("frmCueList"));
    buildControls();
    buildMenus();
    connectGrid();

    connect(controller_, &CueListController::textsChanged, this, &CueListWindow::showTexts);
    connect(controller_, &CueListController::editorChanged, this, &CueListWindow::showEditor);
    connect(controller_, &CueListController::editStarted, this, &CueListWindow::startEdit);
    connect(&console.cueTable(), &CueTable::currentCellChanged, this, &CueListWindow::followCurrentCell);

    const auto showUnsavedMark = [this] { setWindowModified(console_.showChanged || console_.patchChanged); };
    connect(&console, &Console::showChangeMarked, this, showUnsavedMark);
    connect(&console, &Console::patchChangeMarked, this, showUnsavedMark);
    showUnsavedMark();

    showTexts();
    colour_scheme::follow(*this, [this](ColourScheme scheme) {
        scheme_ = scheme;
        gridModel_->setScheme(scheme);
        showEditor();
    });
    followCurrentCell();
    stretchToScreen();
}

void CueListWindow::showUndoState()
{
    const EditHistory& history = console_.showHistory();
    undoMenu_->show(history.undoText(), history.redoText());
}

CueListWindow::~CueListWindow()
{
    // The grid lets go of the models before they and the controller they ask go away.
    grid_->setModel(nullptr);
}

// ---- Building ---------------------------------------------------------------------------------------

void CueListWindow::buildControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    showLabel_ = new QLabel(QStringLiteral("Show:"), client);
    showLabel_->setObjectName(QStringLiteral("Label2"));
    showLabel_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    place(showLabel_, -15, 0, 525, 255);

    showName_ = new QLabel(client);
    showName_->setObjectName(QStringLiteral("lblShowName"));
    place(showName_, 630, -15, 3015, 255);

    showDate_ = new QLabel(client);
    showDate_->setObjectName(QStringLiteral("lblDate"));
    place(showDate_, 4260, 0, 1995, 195);

    status_ = new QLabel(client);
    status_->setObjectName(QStringLiteral("Label1"));
    QFont bold = status_->font();
    bold.setBold(true);
    status_->setFont(bold);
    place(status_, 0, 300, 6315, 255);

    editor_ = new QLineEdit(client);
    editor_->setObjectName(QStringLiteral("txtSelected"));
    place(editor_, 0, 540, 6315, 315);
    editor_->setAutoFillBackground(true);
    editor_->installEventFilter(this);

    grid_ = new FixedColumnTableView(client);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->fixedColumnView()->setObjectName(QStringLiteral("MSFlexGrid1_fixedColumn"));
    // The grid takes no keys: the window's keys move the current cell, and typing goes to txtSelected.
    grid_->setFocusPolicy(Qt::NoFocus);
    grid_->verticalHeader()->hide();
    grid_->setWordWrap(false);
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    grid_->horizontalHeader()->setDefaultSectionSize(channelColumnWidth());
    grid_->horizontalHeader()->setSectionsClickable(false);
    grid_->fixedColumnView()->horizontalHeader()->setSectionsClickable(false);
    grid_->setUniformRowHeight(std::max(toPx(240), grid_->fontMetrics().height() + 4));
    place(grid_, 0, kGridTop, 6435, 6195);
    grid_->setModel(gridModel_);
    applyColumnWidths();
    connect(gridModel_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followCurrentCell();
    });
}

void CueListWindow::buildMenus()
{
    CueListController& c = *controller_;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addCommand(file, QStringLiteral("Open Show"), "mnuOpenShow", [&c] { c.openShow(); });
    QAction* save = addCommand(file, QStringLiteral("Save"), "mnuSave", [&c] { c.save(); });
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    addCommand(file, QStringLiteral("Save Show As..."), "mnuSaveShow", [&c] { c.saveShow(); });
    addCommand(file, QStringLiteral("E&xit"), "mnuExit", [&c] { c.exitConsole(); });

    undoMenu_ = std::make_unique<UndoMenu>(*this, nullptr, [&c] { c.undo(); }, [&c] { c.redo(); });
    connect(&console_.showHistory(), &EditHistory::changed, this, &CueListWindow::showUndoState);
    showUndoState();
    undoMenu_->menu()->addSeparator();
    QAction* timing = addCommand(undoMenu_->menu(), QStringLiteral("Cue &Timing..."), "mnuTiming",
                                 [this] { editTiming(); });
    timing->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    timing->setShortcutContext(Qt::WindowShortcut);

    addCommand(bar, QStringLiteral("&Print"), "mnuPrint", [this] { printListing(); });
    addCommand(bar, QStringLiteral("SaveCue"), "mnuSaveCue", [&c] { c.saveCue(); });
    addCommand(bar, QStringLiteral("DeleteCue"), "mnuDeleteCue", [&c] { c.deleteCue(); });

    QMenu* window = bar->addMenu(QStringLiteral("Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    // The key shows here, but the faders window's item takes it, in every window: this item
    // claims it only for a control of its own that never has the focus, so the two never compete.
    QAction* arrange =
        addCommand(window, QStringLiteral("Arrange All Windows"), "mnuArrange", [&c] { c.arrangeAllWindows(); });
    arrange->setShortcut(QKeySequence(console_keys::kArrangeAll));
    arrange->setShortcutContext(Qt::WidgetShortcut);

    addCommand(bar, QStringLiteral("Help"), "mnuHelp", [&c] { c.showHelp(); });
}

// The timing of the current cell's cue, in a dialog that stays open until its timing is taken.
void CueListWindow::editTiming()
{
    const CueTable& table = console_.cueTable();
    const int row = table.currentRow();
    const QString cue = table.cell(row, 0);
    if (cue.trimmed().isEmpty()) {
        platform_.dialogs.message(QStringLiteral("Choose a cue first: its timing is edited here."));
        return;
    }
    Console& console = console_;
    auto* dialog = new CueTimingDialog(
        cue, cue_timing::parse(table.cell(row, 1)),
        [&console, cue](const QString& text) {
            const auto result = cue_timing_edit::apply(console, cue, text);
            return result.done ? QString() : result.message;
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CueListWindow::connectGrid()
{
    auto tableRow = [](const QModelIndex& index) { return index.row() + 1; };
    // Qt reports press, click, double click: the release that ends a double click is no click.
    connect(grid_, &QAbstractItemView::pressed, this, [this, tableRow](const QModelIndex& index) {
        controller_->moveCurrentCell(tableRow(index), index.column());
    });
    connect(grid_, &QAbstractItemView::clicked, this, [this, tableRow](const QModelIndex& index) {
        controller_->clickCell(tableRow(index), index.column());
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this, tableRow](const QModelIndex& index) {
        controller_->doubleClickCell(tableRow(index), index.column());
    });
    connect(editor_, &QLineEdit::textEdited, controller_, &CueListController::editorTextEdited);
}

// Channel columns are 400 twips wide, but never too narrow to show a full level ("100") in the
// grid's font, which on today's screens is larger than the one the width was chosen for.
int CueListWindow::channelColumnWidth() const
{
    const int margins = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1);
    const int fullLevel = grid_->fontMetrics().horizontalAdvance(QStringLiteral("100")) + margins + 1;
    return std::max(toPx(400), fullLevel);
}

// Cue, fade and title columns as designed; every channel column takes the default width.
void CueListWindow::applyColumnWidths()
{
    QHeaderView* header = grid_->horizontalHeader();
    const int widths[] = {toPx(500), toPx(500), toPx(3500)};
    for (int column = 0; column < 3 && column < header->count(); ++column)
        header->resizeSection(column, widths[column]);
}

void CueListWindow::printListing()
{
    // A large show's listing takes longer to make than a fade tick: it is made in slices, and the
    // printer's questions come once it is complete.
    Printer& printer = platform_.printer;
    DialogService& dialogs = platform_.dialogs;
    const QString pdfName = CueListing::pdfName(console_.showName);
    const auto print = [&printer, &dialogs, pdfName](PrintDocument document) {
        ListingPrinter(printer, dialogs).printWithDialog(std::move(document), pdfName);
    };
    CueListingBuilder::start(controller_->table(), console_.numChannels(), controller_->caption(), print,
                             this, console_.channelKinds().letterMarks());
}

// ---- Layout -----------------------------------------------------------------------------------------

void CueListWindow::stretchToScreen()
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return;
    const QRect area = shownOn->geometry();
    const int width = area.right() + 1 - x();
    const int height = area.bottom() + 1 - y() - toPx(kBottomGap);
    if (width > 0 && height > 0)
        resize(width, height);
}

void CueListWindow::layOutGrid()
{
    const int width = this->width() - toPx(kWidthMargin);
    const int height = this->height() - toPx(kHeightMargin);
    if (width < 1 || height < 1)
        return; // too small: the grid keeps its size
    grid_->resize(width, height);
}

void CueListWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOutGrid();
}

// ---- Keys ---------------------------------------------------------------------------------------------

// Keys act when released; a held key acts once, and a release whose press went elsewhere (the
// Enter that closed a message box) does nothing.
bool CueListWindow::event(QEvent* event)
{
    keys_.observe(event);
    return QMainWindow::event(event);
}

void CueListWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (keys_.takeRelease(event))
        controller_->keyReleased(event->key());
    QMainWindow::keyReleaseEvent(event);
}

bool CueListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_)
        return QMainWindow::eventFilter(watched, event);
    if (UndoMenu::passUndoKeysBy(event, keys_))
        return true; // Undo and Redo are the show's, not the edit box's own
    keys_.observe(event);
    if (event->type() == QEvent::KeyRelease) {
        if (keys_.takeRelease(event)) {
            // The window's rule first, then the edit box's own.
            controller_->keyReleased(static_cast<QKeyEvent*>(event)->key());
            controller_->editorKeyReleased();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Showing the controller's state --------------------------------------------------------------------

void CueListWindow::showTexts()
{
    // "[*]" shows the unsaved mark, as in the faders window's caption.
    setWindowTitle(controller_->caption() + QStringLiteral("[*]"));
    showName_->setText(controller_->showName());
    showDate_->setText(controller_->showDate());
    status_->setText(controller_->statusText());
}

void CueListWindow::showEditor()
{
    if (editor_->text() != controller_->editorText())
        editor_->setText(controller_->editorText());
    const ColourPair colours = colour_scheme::colours(
        scheme_, controller_->editorHighlighted() ? SchemeColour::EditMarked : SchemeColour::EditPlain);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Base, colours.back);
    palette.setColor(QPalette::Text, colours.text);
    editor_->setPalette(palette);
}

void CueListWindow::startEdit()
{
    editor_->setFocus();
    editor_->selectAll();
    const CueTable& table = controller_->table();
    grid_->scrollTo(gridModel_->index(table.currentRow() - 1, table.currentColumn()));
}

// The grid's current index follows the table's current cell (the heading row has none).
void CueListWindow::followCurrentCell()
{
    const CueTable& table = controller_->table();
    const QModelIndex current = gridModel_->index(table.currentRow() - 1, table.currentColumn());
    if (current.isValid() && grid_->currentIndex() != current)
        grid_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}
