#include "patch/PatchWindow.h"

#include "platform/gui/ColourScheme.h"

#include "platform/gui/Twips.h"
#include "platform/gui/UndoMenu.h"

#include "engine/Console.h"
#include "patch/PatchEditor.h"
#include "patch/PatchListings.h"
#include "patch/PatchSizeRules.h"
#include "patch/SoftPatch.h"
#include "platform/ListingPrinter.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTableView>

namespace {
constexpr int kLabelHeight = 255;
constexpr int kEditHeight = 315;
constexpr int kGap = 30;

// The key codes the edit rules know, from Qt's keys; letters and digits keep their character code.
int classicKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return PatchEditor::KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return PatchEditor::KeyEnter;
    case Qt::Key_Left:
        return PatchEditor::KeyLeft;
    case Qt::Key_Up:
        return PatchEditor::KeyUp;
    case Qt::Key_Right:
        return PatchEditor::KeyRight;
    case Qt::Key_Down:
        return PatchEditor::KeyDown;
    default:
        return qtKey < 0x100 ? qtKey : 0;
    }
}
} // namespace

PatchWindow::PatchWindow(SoftPatch& patch, Console& console, Platform platform, QWidget* parent)
    : QMainWindow(parent), patch_(patch), console_(console), platform_(platform), editor_(new PatchEditor(patch, console, this))
{
    setObjectName(QStringLiteral("frmPatch"));
    setWindowTitle(QStringLiteral("SoftPatch"));
    buildMenus();

    auto* central = new QWidget(this);
    setCentralWidget(central);
    lblPatchName_ = new QLabel(central);
    lblPatchName_->setObjectName(QStringLiteral("lblPatchName"));
    lblDate_ = new QLabel(central);
    lblDate_->setObjectName(QStringLiteral("lblDate"));
    txtSelected_ = new QLineEdit(central);
    txtSelected_->setObjectName(QStringLiteral("txtSelected"));
    txtSelected_->installEventFilter(this);

    grid_ = new QTableView(central);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->setModel(&patch_.listing());
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing always goes to the edit box; the grid is picked with the mouse.
    grid_->setFocusPolicy(Qt::NoFocus);
    // The designed widths, or what the headings need in the font at hand.
    grid_->setColumnWidth(0, std::max(pixels(PatchSizeRules::kDmxColumnWidth), headingWidth(0)));
    grid_->setColumnWidth(1, std::max(pixels(PatchSizeRules::kFaderColumnWidth), headingWidth(1)));

    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { editor_->clickCell(index.row() + 1, index.column()); });
    connect(txtSelected_, &QLineEdit::textChanged, editor_, &PatchEditor::applyPatchEdit);
    connect(editor_, &PatchEditor::cellSelected, this, &PatchWindow::showSelection);
    connect(&patch_, &SoftPatch::labelsChanged, this, &PatchWindow::showLabels);

    patch_.showPatchName();
    showLabels();
    setFixedWidth(fixedWidth());
    setMinimumHeight(pixels(PatchSizeRules::kMinHeight));
    resize(fixedWidth(), pixels(PatchSizeRules::kInitialHeight));
    colour_scheme::follow(*this, [this](ColourScheme scheme) { recolour(scheme); });
}

PatchWindow::~PatchWindow() = default;

void PatchWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* defaultPatch = file->addAction(QStringLiteral("&Default Patch"));
    defaultPatch->setObjectName(QStringLiteral("mnuDefaultPatch"));
    connect(defaultPatch, &QAction::triggered, &patch_, &SoftPatch::defaultPatch);
    QAction* open = file->addAction(QStringLiteral("&Open"));
    open->setObjectName(QStringLiteral("mnuOpenPatch"));
    connect(open, &QAction::triggered, &patch_, &SoftPatch::openPatch);
    QAction* save = file->addAction(QStringLiteral("&Save"));
    save->setObjectName(QStringLiteral("mnuSavePatch"));
    connect(save, &QAction::triggered, &patch_, &SoftPatch::savePatch);

    undoMenu_ = std::make_unique<UndoMenu>(*this, nullptr, [this] { patch_.undo(); }, [this] { patch_.redo(); });
    connect(&patch_.history(), &EditHistory::changed, this, &PatchWindow::showUndoState);
    showUndoState();

    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    view->addAction(QStringLiteral("Fader List"))->setObjectName(QStringLiteral("mnuFaderList"));

    QAction* print = menuBar()->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("mnuPrintPatch"));
    connect(print, &QAction::triggered, this, &PatchWindow::printListings);
}

void PatchWindow::showUndoState()
{
    undoMenu_->show(patch_.history().undoText(), patch_.history().redoText());
}

void PatchWindow::printListings()
{
    PatchListings listings(patch_.listing(), windowTitle(), console_.patchName, console_.numChannels());
    listings.setMarks(console_.channelKinds().letterMarks());
    ListingPrinter(platform_.printer, platform_.dialogs).printOnDefault(listings.document(), listings.pdfName());
}

int PatchWindow::pixels(int length) const { return twips::toPx(length); }

int PatchWindow::headingWidth(int column) const
{
    const QHeaderView* header = grid_->horizontalHeader();
    const QString text = patch_.listing().headerData(column, Qt::Horizontal).toString();
    return header->fontMetrics().horizontalAdvance(text) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 2;
}

// 2700 twips, or wide enough for both columns, the grid's frame and its vertical scroll bar.
int PatchWindow::fixedWidth() const
{
    const int columns = grid_->columnWidth(0) + grid_->columnWidth(1);
    const int grid = columns + 2 * grid_->frameWidth() + grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    return std::max(pixels(PatchSizeRules::kWidth), grid + pixels(PatchSizeRules::kGridMarginWidth));
}

void PatchWindow::showLabels()
{
    lblPatchName_->setText(patch_.nameLabel());
    lblDate_->setText(patch_.dateLabel());
}

void PatchWindow::showSelection(int listingRow, const QString& text)
{
    const QModelIndex cell = patch_.listing().index(listingRow - 1, 1);
    grid_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(cell);
    {
        // The editor has already applied this text.
        const QSignalBlocker quiet(txtSelected_);
        txtSelected_->setText(text);
    }
    marked_ = true;
    recolour(scheme_);
    txtSelected_->selectAll();
    txtSelected_->setFocus();
}

void PatchWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const PatchSizeRules::Layout layout =
        PatchSizeRules::apply(int(twips::fromPx(width())), int(twips::fromPx(height())));
    // The fixed width and the least height are kept by the window's size limits; here the parts are
    // placed below the menu bar, each as tall as its text needs at least, the grid in what is left.
    const int margin = pixels(PatchSizeRules::kGridMarginWidth) / 2;
    const int innerWidth = width() - pixels(PatchSizeRules::kGridMarginWidth);
    const int labelHeight = std::max(pixels(kLabelHeight), lblPatchName_->sizeHint().height());
    const int editHeight = std::max(pixels(kEditHeight), txtSelected_->sizeHint().height());
    int y = pixels(kGap);
    lblPatchName_->setGeometry(margin, y, innerWidth, labelHeight);
    y += labelHeight;
    lblDate_->setGeometry(margin, y, innerWidth, labelHeight);
    y += labelHeight + pixels(kGap);
    txtSelected_->setGeometry(margin, y, innerWidth, editHeight);
    y += editHeight + pixels(kGap);
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    const int gridHeight = std::min(pixels(layout.gridHeight), height() - menuHeight - y - margin);
    if (layout.gridSized && gridHeight > 0)
        grid_->setGeometry(margin, y, innerWidth, gridHeight);
}

bool PatchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSelected_) {
        if (UndoMenu::passUndoKeysBy(event, keys_))
            return true; // Undo and Redo are the patch's, not the edit box's own
        // A release whose press went elsewhere (the Enter that closed a message box) is no edit.
        keys_.observe(event);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Tab steps to the next row (on release) instead of moving the focus away.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return true;
        } else if (keys_.takeRelease(event)) {
            editor_->patchKeyUp(classicKeyCode(static_cast<QKeyEvent*>(event)->key()));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The selected cell and, once a cell is picked, the edit box are marked yellow.
void PatchWindow::recolour(ColourScheme scheme)
{
    scheme_ = scheme;
    const ColourPair marked = colour_scheme::colours(scheme, SchemeColour::EditMarked);
    grid_->setStyleSheet(QStringLiteral("QTableView::item:selected { background-color: %1; color: %2; }")
                             .arg(scheme == ColourScheme::Classic ? QStringLiteral("#FFFF00") : marked.back.name(),
                                  scheme == ColourScheme::Classic ? QStringLiteral("black") : marked.text.name()));
    if (!marked_)
        return;
    txtSelected_->setStyleSheet(
        scheme == ColourScheme::Classic
            ? QStringLiteral("QLineEdit { background-color: #FFFF00; }")
            : QStringLiteral("QLineEdit { background-color: %1; color: %2; }").arg(marked.back.name(), marked.text.name()));
}
