#include "windows/OutputMonitorWindow.h"

#include "engine/Console.h"
#include "windows/ColourCode.h"
#include "windows/MonitorLevelText.h"
#include "windows/NumericOutputTable.h"
#include "windows/OutputMonitorLayout.h"
#include "windows/OutputTablePicture.h"
#include "windows/ProgBar.h"
#include "platform/gui/Twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr std::uint32_t kDarkBlue = 0x00C00000;

// Twips rectangle to pixels.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips::toPx(left), twips::toPx(top), twips::toPx(width), twips::toPx(height));
}

QFont smallArial()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    return font;
}

// Slot controls as created for slot 1: top and size in twips.
constexpr int kBarTop = 420, kBarWidth = 195, kBarHeight = 1695;
constexpr int kLevelTop = 2220, kLevelWidth = 195, kLevelHeight = 195;
constexpr int kNumberTop = 2460, kNumberWidth = 195, kNumberHeight = 255;
constexpr int kScrollLeft = 60, kScrollTop = 2610, kScrollHeight = 210;
// The slot controls live in blocks of a few slots each, so that a refresh that touches every slot
// does not make the repaint compare each control with every other one.
constexpr int kSlotsPerBlock = 16;
constexpr int kBlockTop = kBarTop;

} // namespace

OutputMonitorWindow::OutputMonitorWindow(Console& console, QWidget* parent)
    : QMainWindow(parent), console_(console)
{
    setObjectName(QStringLiteral("frmOutputMonitor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Channel Output"));

    surface_ = new QWidget(this);
    QPalette textColour = surface_->palette();
    textColour.setColor(QPalette::WindowText, colourcode::toColour(kDarkBlue, textColour));
    surface_->setPalette(textColour);
    setCentralWidget(surface_);
    buildMenus();

    lblMode_ = new QLabel(QStringLiteral("Device:"), surface_);
    lblMode_->setObjectName(QStringLiteral("lblMode"));
    lblMode_->setGeometry(twipsRect(75, 60, 585, 240));
    lblOut_ = new QLabel(surface_);
    lblOut_->setObjectName(QStringLiteral("lblOut"));
    lblOut_->setGeometry(twipsRect(810, 75, 11190, 195));

    buildSlotOne();

    picture_ = new OutputTablePicture(surface_);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setGeometry(twipsRect(45, 420, 7395, 1920));

    hScroll_ = new QScrollBar(Qt::Horizontal, surface_);
    hScroll_->setObjectName(QStringLiteral("HScroll1"));
    hScroll_->setGeometry(twipsRect(kScrollLeft, kScrollTop, 7485, kScrollHeight));
    hScroll_->hide();

    move(twips::toPx(60), twips::toPx(690));
    resize(twips::toPx(7530), twips::toPx(2805));

    connect(&console_, &Console::levelsUpdated, this, &OutputMonitorWindow::scheduleRefresh);

    layoutMode_ = Layout::Bargraph;
    drawBargraph();
}

void OutputMonitorWindow::buildMenus()
{
    QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    deviceOutput_ = view->addAction(QStringLiteral("Device Output"));
    deviceOutput_->setObjectName(QStringLiteral("mnuDeviceOutput"));
    deviceOutput_->setCheckable(true);
    deviceOutput_->setChecked(true);
    connect(deviceOutput_, &QAction::toggled, this, &OutputMonitorWindow::toggleDeviceOutput);
    dmxValues_ = view->addAction(QStringLiteral("DMX values"));
    dmxValues_->setObjectName(QStringLiteral("mnuDMXValues"));
    dmxValues_->setCheckable(true);
    connect(dmxValues_, &QAction::toggled, this, &OutputMonitorWindow::toggleDmxValues);

    QMenu* layout = menuBar()->addMenu(QStringLiteral("Layout"));
    layout->setObjectName(QStringLiteral("mnuLayout"));
    bargraph_ = layout->addAction(QStringLiteral("Bargraph"));
    bargraph_->setObjectName(QStringLiteral("mnuBargraph"));
    bargraph_->setCheckable(true);
    bargraph_->setChecked(true);
    connect(bargraph_, &QAction::triggered, this, &OutputMonitorWindow::showBargraphLayout);
    numeric_ = layout->addAction(QStringLiteral("Numeric"));
    numeric_->setObjectName(QStringLiteral("mnuNumeric"));
    numeric_->setCheckable(true);
    connect(numeric_, &QAction::triggered, this, &OutputMonitorWindow::showNumericLayout);
}

QWidget* OutputMonitorWindow::blockFor(int slot)
{
    const std::size_t b = std::size_t((slot - 1) / kSlotsPerBlock);
    while (blocks_.size() <= b) {
        const int first = int(blocks_.size()) * kSlotsPerBlock + 1;
        auto* block = new QWidget(surface_);
        const int left = twips::toPx(OutputMonitorLayout::slotLeft(first));
        const int right = twips::toPx(OutputMonitorLayout::slotLeft(first + kSlotsPerBlock));
        block->setGeometry(left, twips::toPx(kBlockTop), right - left,
                           twips::toPx(kNumberTop + kNumberHeight) - twips::toPx(kBlockTop));
        blocks_.push_back(block);
    }
    return blocks_[b];
}

void OutputMonitorWindow::place(QWidget* control, int slot, int top)
{
    const QWidget* block = control->parentWidget();
    control->move(twips::toPx(OutputMonitorLayout::slotLeft(slot)) - block->x(), twips::toPx(top) - block->y());
}

void OutputMonitorWindow::buildSlotOne()
{
    QWidget* block = blockFor(1);
    auto* bar = new ProgBar(block);
    bar->setObjectName(QStringLiteral("ProgBar_0"));
    bar->resize(twips::toPx(kBarWidth), twips::toPx(kBarHeight));
    place(bar, 1, kBarTop);
    bar->setVertical(true);
    bar->setMax(255);

    auto* level = new QLabel(QStringLiteral("0"), block);
    level->setObjectName(QStringLiteral("lblLevel_0"));
    level->setAlignment(Qt::AlignRight | Qt::AlignTop);
    level->setFont(smallArial());
    level->resize(twips::toPx(kLevelWidth), twips::toPx(kLevelHeight));
    place(level, 1, kLevelTop);

    auto* number = new QLabel(block);
    number->setObjectName(QStringLiteral("lblChan_0"));
    number->setFont(smallArial());
    number->resize(twips::toPx(kNumberWidth), twips::toPx(kNumberHeight));
    place(number, 1, kNumberTop);

    slots_.push_back({bar, level, number});
}

OutputMonitorWindow::SlotControls OutputMonitorWindow::copyOfSlotOne(int slot)
{
    const SlotControls& first = slots_.front();
    const QString index = QString::number(slot - 1);
    QWidget* block = blockFor(slot);
    auto* bar = new ProgBar(block);
    bar->setObjectName(QStringLiteral("ProgBar_") + index);
    bar->resize(first.bar->size());
    bar->setVertical(first.bar->vertical());
    bar->setMax(first.bar->max());

    auto* level = new QLabel(QStringLiteral("0"), block);
    level->setObjectName(QStringLiteral("lblLevel_") + index);
    level->setAlignment(first.level->alignment());
    level->setFont(first.level->font());
    level->resize(first.level->size());

    auto* number = new QLabel(block);
    number->setObjectName(QStringLiteral("lblChan_") + index);
    number->setFont(first.number->font());
    number->resize(first.number->size());
    return {bar, level, number};
}

void OutputMonitorWindow::drawBargraph()
{
    picture_->hide();
    if (isVisible())
        buildBars();
    else
        barsPending_ = true; // creating hundreds of controls waits until someone looks at them
    const QScreen* where = screen();
    const int screenPixels = where ? where->geometry().width() : width();
    const int screenTwips = int(std::lround(twips::fromPx(screenPixels)));
    const int width = OutputMonitorLayout::windowWidth(console_.numChannels(), screenTwips);
    resize(twips::toPx(width), height());
}

void OutputMonitorWindow::buildBars()
{
    barsPending_ = false;
    const int n = console_.numChannels();
    for (int slot = 1; slot <= n; ++slot) {
        if (slot > int(slots_.size()))
            slots_.push_back(copyOfSlotOne(slot));
        const SlotControls& c = slots_[std::size_t(slot - 1)];
        place(c.bar, slot, kBarTop);
        place(c.level, slot, kLevelTop);
        place(c.number, slot, kNumberTop);
        c.bar->setVertical(true);
        c.number->setText(OutputMonitorLayout::slotCaption(slot));
        c.bar->show();
        c.level->show();
        c.number->show();
    }
    for (std::size_t i = std::size_t(n); i < slots_.size(); ++i) {
        slots_[i].bar->hide();
        slots_[i].level->hide();
        slots_[i].number->hide();
    }
    for (QWidget* block : blocks_)
        block->show();
    hScroll_->raise();
    paintOnlyBlocksInView();
    barsShown_ = n;
    shownValue_.assign(std::size_t(n), -1);
}

void OutputMonitorWindow::paintOnlyBlocksInView()
{
    // Blocks beyond the window's right edge cannot be seen; their controls still take every value,
    // but asking them to repaint would only cost time. They paint again once the window is wide
    // enough to show them.
    for (QWidget* block : blocks_)
        block->setUpdatesEnabled(block->x() < surface_->width());
}

void OutputMonitorWindow::hideBargraph()
{
    barsPending_ = false;
    for (const SlotControls& c : slots_) {
        c.bar->hide();
        c.level->hide();
        c.number->hide();
    }
    barsShown_ = 0;
}

bool OutputMonitorWindow::dmxValuesShown() const { return dmxValues_->isChecked(); }

void OutputMonitorWindow::updateDisplay()
{
    dirty_ = false;
    const bool dmx = dmxValuesShown();
    if (layoutMode_ == Layout::Numeric) {
        picture_->setLines(NumericOutputTable(heightTwips(), console_.dmxOut, dmx).lines());
    } else {
        if (dmx != shownAsDmx_)
            std::fill(shownValue_.begin(), shownValue_.end(), -1);
        shownAsDmx_ = dmx;
        const int n = std::min(console_.numChannels(), barsShown_);
        for (int slot = 1; slot <= n; ++slot) {
            const int value = console_.dmxOut[std::size_t(slot)];
            int& shown = shownValue_[std::size_t(slot - 1)];
            if (shown == value)
                continue;
            shown = value;
            const SlotControls& c = slots_[std::size_t(slot - 1)];
            c.bar->setValue(value);
            c.level->setText(monitorLevelText(value, dmx));
        }
    }
    emit refreshed();
}

void OutputMonitorWindow::scheduleRefresh()
{
    dirty_ = true;
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(this, &OutputMonitorWindow::refreshNow, Qt::QueuedConnection);
}

void OutputMonitorWindow::refreshNow()
{
    refreshQueued_ = false;
    if (dirty_ && isVisible())
        updateDisplay();
}

void OutputMonitorWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (barsPending_ && layoutMode_ == Layout::Bargraph) {
        buildBars();
        updateDisplay();
    } else if (dirty_) {
        updateDisplay();
    }
}

void OutputMonitorWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRules();
}

void OutputMonitorWindow::applyResizeRules()
{
    picture_->resize(picture_->width(), twips::toPx(OutputMonitorLayout::pictureHeight(heightTwips())));
    const int width = widthTwips();
    if (OutputMonitorLayout::scrollBarShown(console_.numChannels(), width)) {
        hScroll_->resize(twips::toPx(std::max(0, OutputMonitorLayout::scrollBarWidth(width))), hScroll_->height());
        hScroll_->show();
    } else {
        hScroll_->hide();
    }
    paintOnlyBlocksInView();
    updateDisplay();
}

void OutputMonitorWindow::showBargraphLayout()
{
    bargraph_->setChecked(true);
    numeric_->setChecked(false);
    layoutMode_ = Layout::Bargraph;
    drawBargraph();
    updateDisplay();
}

void OutputMonitorWindow::showNumericLayout()
{
    numeric_->setChecked(true);
    bargraph_->setChecked(false);
    layoutMode_ = Layout::Numeric;
    hideBargraph();
    picture_->show();
    updateDisplay();
}

void OutputMonitorWindow::toggleDeviceOutput(bool on)
{
    if (!on)
        lblOut_->clear();
}

void OutputMonitorWindow::toggleDmxValues(bool on)
{
    setWindowTitle(on ? QStringLiteral("Output (DMX levels)") : QStringLiteral("Output (Percentage levels)"));
}

bool OutputMonitorWindow::deviceOutputOn() const { return deviceOutput_->isChecked(); }

void OutputMonitorWindow::setDeviceOutputLine(const QString& text) { lblOut_->setText(text); }

void OutputMonitorWindow::setMonitorCaption(const QString& caption) { setWindowTitle(caption); }

int OutputMonitorWindow::widthTwips() const { return int(std::lround(twips::fromPx(width()))); }

int OutputMonitorWindow::heightTwips() const { return int(std::lround(twips::fromPx(height()))); }
