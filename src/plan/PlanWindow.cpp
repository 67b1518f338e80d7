#include "plan/PlanWindow.h"

#include "engine/ChannelOutput.h"
#include "engine/Console.h"
#include "engine/LocaleDateText.h"
#include "engine/StagePlan.h"
#include "plan/PlanCanvas.h"
#include "plan/PlanEditor.h"
#include "plan/PlanPicture.h"
#include "plan/PlanPlot.h"
#include "platform/DialogService.h"
#include "platform/ListingPrinter.h"
#include "platform/PrintDocument.h"
#include "platform/gui/ColourScheme.h"
#include "platform/gui/DisplayFrame.h"
#include "platform/gui/UndoMenu.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using plan_geometry::Align;

PlanWindow::PlanWindow(Console& console, DialogService& dialogs, Printer& printer, Hooks hooks,
                       QWidget* parent)
    : QMainWindow(parent), plan_(console.stagePlan()), console_(console), dialogs_(dialogs),
      printer_(printer), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmPlan"));
    setWindowTitle(QStringLiteral("Stage Plan"));
    canvas_ = new PlanCanvas(plan_, this);
    editor_ = std::make_unique<PlanEditor>(plan_, console_.showHistory(),
                                           [&console] { console.notifyStagePlanChanged(); });
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(canvas_, 1);
    setCentralWidget(central);
    buildMenus();
    buildLevelBar();
    resize(900, 640);

    connect(canvas_, &PlanCanvas::selectionAsked, this, &PlanWindow::select);
    connect(canvas_, &PlanCanvas::dragged, this,
            [this](QPointF offset) { editor_->drag(canvas_->selection(), offset, snap_->isChecked()); });
    connect(&console_, &Console::stagePlanChanged, this, &PlanWindow::showPlan);
    // A show load reads the picture again, even under the same name: it is said once per load
    // when it cannot be used.
    connect(&console_, &Console::showLoaded, this, [this] {
        loadPicture();
        canvas_->placesChanged();
    });
    // Levels are drawn at most once a display frame, and only the symbols whose level changed.
    frame_ = new DisplayFrame([this] { canvas_->showLevels(channelOutput(console_)); }, this);
    connect(&console_, &Console::levelsUpdated, frame_, &DisplayFrame::request);
    connect(&console_, &Console::labelChanged, canvas_, &PlanCanvas::showTexts);
    connect(&console_, &Console::kindChanged, canvas_, &PlanCanvas::showTexts);
    connect(&console_, &Console::channelCountChanged, this, &PlanWindow::showChannels);
    colour_scheme::follow(*this, [this](ColourScheme scheme) { canvas_->setScheme(scheme); });

    showChannels();
    loadPicture();
    // Opening the plan leaves the command line's selection as it was.
    showSelection();
}

PlanWindow::~PlanWindow() = default;

QAction* PlanWindow::addCommand(QMenu* menu, const char* caption, const char* name, std::function<void()> run)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

void PlanWindow::buildMenus()
{
    QMenu* planMenu = menuBar()->addMenu(QStringLiteral("&Plan"));
    planMenu->setObjectName(QStringLiteral("mnuPlanMenu"));
    addCommand(planMenu, "&Picture...", "mnuPlanPicture", [this] { choosePicture(); });
    addCommand(planMenu, "&No Picture", "mnuPlanNoPicture",
               [this] { editor_->setPicture(QString(), QSizeF()); });
    planMenu->addSeparator();
    QAction* print = addCommand(planMenu, "P&rint Plot...", "mnuPlanPrint", [this] { printPlot(); });
    print->setShortcut(QKeySequence::Print);
    planMenu->addSeparator();
    QAction* edit = planMenu->addAction(QStringLiteral("&Edit Symbols"));
    edit->setObjectName(QStringLiteral("mnuPlanEdit"));
    edit->setCheckable(true);
    snap_ = planMenu->addAction(QStringLiteral("&Snap to Grid"));
    snap_->setObjectName(QStringLiteral("mnuPlanSnap"));
    snap_->setCheckable(true);
    snap_->setChecked(true);

    QMenu* arrange = planMenu->addMenu(QStringLiteral("&Arrange"));
    const auto aligner = [this](Align a) { return [this, a] { editor_->align(canvas_->selection(), a); }; };
    editCommands_ = {
        addCommand(arrange, "Align &Left", "mnuPlanAlignLeft", aligner(Align::Left)),
        addCommand(arrange, "Align &Right", "mnuPlanAlignRight", aligner(Align::Right)),
        addCommand(arrange, "Align &Top", "mnuPlanAlignTop", aligner(Align::Top)),
        addCommand(arrange, "Align &Bottom", "mnuPlanAlignBottom", aligner(Align::Bottom)),
        addCommand(arrange, "In a &Column", "mnuPlanColumn", aligner(Align::Column)),
        addCommand(arrange, "In a Ro&w", "mnuPlanRow", aligner(Align::Row)),
        addCommand(arrange, "Space Evenly &Across", "mnuPlanSpaceAcross",
                   [this] { editor_->spaceEvenly(canvas_->selection(), true); }),
        addCommand(arrange, "Space Evenly &Down", "mnuPlanSpaceDown",
                   [this] { editor_->spaceEvenly(canvas_->selection(), false); }),
        addCommand(arrange, "All in &Channel Rows", "mnuPlanRows",
                   [this] { editor_->resetPlaces(console_.numChannels()); }),
    };
    const auto editMode = [this](bool on) {
        canvas_->setEditMode(on);
        snap_->setEnabled(on);
        for (QAction* command : editCommands_)
            command->setEnabled(on);
    };
    connect(edit, &QAction::toggled, this, editMode);
    editMode(false);

    QToolBar* tools = addToolBar(QStringLiteral("Plan"));
    tools->setObjectName(QStringLiteral("tbPlan"));
    tools->setMovable(false);
    tools->addAction(edit);
    tools->addAction(snap_);
    for (QAction* command : editCommands_)
        tools->addAction(command);

    EditHistory& history = console_.showHistory();
    undoMenu_ = std::make_unique<UndoMenu>(
        *this, planMenu->menuAction(), [&history] { history.undo(); }, [&history] { history.redo(); });
    const auto showUndo = [this, &history] { undoMenu_->show(history.undoText(), history.redoText()); };
    connect(&history, &EditHistory::changed, this, showUndo);
    showUndo();
}

void PlanWindow::buildLevelBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    selectionText_ = new QLabel(bar);
    selectionText_->setObjectName(QStringLiteral("lblPlanSelection"));
    auto* caption = new QLabel(QStringLiteral("Level of the selection:"), bar);
    level_ = new QSlider(Qt::Horizontal, bar);
    level_->setObjectName(QStringLiteral("sliderPlanLevel"));
    level_->setRange(0, 100);
    level_->setPageStep(10);
    level_->setMinimumWidth(200);
    levelText_ = new QLabel(QStringLiteral("0 %"), bar);
    levelText_->setObjectName(QStringLiteral("lblPlanLevel"));
    levelText_->setMinimumWidth(levelText_->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 4);
    row->addWidget(selectionText_, 1);
    row->addWidget(caption);
    row->addWidget(level_);
    row->addWidget(levelText_);
    statusBar()->addPermanentWidget(bar, 1);
    statusBar()->setSizeGripEnabled(true);
    // Only the operator moves this slider: every value it takes is the operator's.
    connect(level_, &QSlider::valueChanged, this, [this](int value) {
        levelText_->setText(QStringLiteral("%1 %").arg(value));
        if (hooks_.setLevel && !canvas_->selection().empty())
            hooks_.setLevel(value);
    });
}

void PlanWindow::select(const std::vector<int>& channels)
{
    canvas_->setSelection(channels);
    if (hooks_.select)
        hooks_.select(canvas_->selection());
    showSelection();
}

void PlanWindow::showCommandSelection(const std::vector<int>& channels)
{
    canvas_->setSelection(channels);
    showSelection();
}

void PlanWindow::showSelection()
{
    const std::vector<int>& selected = canvas_->selection();
    QStringList numbers;
    for (const int channel : selected)
        numbers << QString::number(channel);
    selectionText_->setText(selected.empty() ? QStringLiteral("No channels selected")
                            : selected.size() == 1
                                ? QStringLiteral("Channel ") + numbers.front()
                                : QStringLiteral("Channels ") + numbers.join(QStringLiteral(", ")));
    level_->setEnabled(!selected.empty());
}

void PlanWindow::showChannels()
{
    canvas_->setChannels(
        console_.numChannels(),
        [this](int channel) {
            return channel <= console_.numChannels() ? console_.channelLabel(channel) : QString();
        },
        [this](int channel) { return channel_kind::mark(console_.channelKind(channel)); });
    canvas_->showLevels(channelOutput(console_));
    if (selectionText_)
        showSelection();
}

void PlanWindow::choosePicture()
{
    const QString path =
        dialogs_.openFileName(QStringLiteral("Pictures (*.png;*.jpg;*.jpeg;*.svg)|*.png;*.jpg;*.jpeg;*.svg"),
                              QStringLiteral("png"));
    if (path.isEmpty())
        return;
    const PlanPicture picture = PlanPicture::load(path);
    if (picture.isNull()) {
        dialogs_.message(picture.error());
        return;
    }
    // Shown as read here; the edit's notice then finds it shown and reads nothing again.
    shownPicture_ = path;
    picture_ = picture.image();
    canvas_->setPicture(picture_);
    editor_->setPicture(path, picture.area());
}

void PlanWindow::showPlan()
{
    if (plan_.picture() != shownPicture_)
        loadPicture();
    canvas_->placesChanged();
}

void PlanWindow::loadPicture()
{
    shownPicture_ = plan_.picture();
    picture_ = QImage();
    if (shownPicture_.isEmpty()) {
        canvas_->setPicture(picture_);
        return;
    }
    const PlanPicture picture = PlanPicture::load(shownPicture_);
    if (!picture.isNull()) {
        picture_ = picture.image();
        canvas_->setPicture(picture_);
        return;
    }
    canvas_->setPicture(picture_);
    // Said once the window is up, not while it is being made.
    QTimer::singleShot(0, this, [this, why = picture.error()] {
        dialogs_.message(why + QStringLiteral(" The plan is shown on a plain background."));
    });
}

void PlanWindow::printPlot()
{
    const int channels = console_.numChannels();
    PlanPlot::Content content = PlanPlot::contentOf(
        plan_, channels, [this](int channel) { return console_.channelLabel(channel); },
        [this](int channel) { return channel_kind::mark(console_.channelKind(channel)); });
    content.title = console_.showName;
    content.date = localeDateTimeText(QDateTime::currentDateTime());
    const QString pictureName = QFileInfo(plan_.picture()).fileName();
    if (!plan_.picture().isEmpty()) {
        content.picture = picture_;
        content.pictureNote =
            picture_.isNull()
                ? QStringLiteral("The picture %1 could not be read: its place is outlined.").arg(pictureName)
                : QStringLiteral("Picture: %1").arg(pictureName);
    }
    auto plot = std::make_shared<const PlanPlot>(std::move(content));
    PrintDocument document(QStringLiteral("Lighting Plot"));
    document.setLandscape(plot->wide());
    document.addDrawing(plot);
    // The questions come now; the page is laid out on the printer's own thread from the snapshot.
    ListingPrinter(printer_, dialogs_)
        .printWithDialog(std::move(document),
                         ListingPrinter::pdfName(console_.showName, QStringLiteral("Lighting Plot")));
}
