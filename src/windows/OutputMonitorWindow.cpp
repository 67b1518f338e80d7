#include "windows/OutputMonitorWindow.h"

#include "platform/gui/ColourScheme.h"

#include "engine/Console.h"
#include "windows/ColourCode.h"
#include "windows/MonitorLevelText.h"
#include "windows/NumericOutputTable.h"
#include "windows/SlotMark.h"
#include "windows/OutputMonitorLayout.h"
#include "windows/OutputTablePicture.h"
#include "windows/ProgBar.h"
#include "platform/gui/CachedTextLabel.h"
#include "platform/gui/DisplayFrame.h"
#include "platform/gui/Twips.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kDarkBlue = 0x00C00000;

QFont smallArial()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    return font;
}

// Slot controls as created for slot 1: top and size in twips (the labels' widths follow the pitch).
constexpr int kBarTop = 420, kBarWidth = 195, kBarHeight = 1695;
constexpr int kLevelTop = 2220, kLevelHeight = 195;
constexpr int kNumberTop = 2460, kNumberHeight = 255;
constexpr int kScrollLeft = 60, kScrollTop = 2610, kScrollHeight = 210;
constexpr int kPictureLeft = 45, kPictureWidth = 7395;
constexpr int kModeLeft = 75, kModeWidth = 585, kOutLeft = 810;
constexpr int kMargin = 60;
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
    colour_scheme::follow(*this, [this](ColourScheme scheme) {
        QPalette textColour = surface_->palette();
        textColour.setColor(QPalette::WindowText,
                            scheme == ColourScheme::Classic
                                ? colourcode::toColour(kDarkBlue, textColour)
                                : colour_scheme::colours(scheme, SchemeColour::OutputText).text);
        surface_->setPalette(textColour);
    });
    setCentralWidget(surface_);
    buildMenus();

    // The labels as designed, made as large as their texts need in the font at hand.
    lblMode_ = new QLabel(QStringLiteral("Device:"), surface_);
    lblMode_->setObjectName(QStringLiteral("lblMode"));
    const int modeWidth = std::max(twips::toPx(kModeWidth), lblMode_->sizeHint().width());
    lblMode_->setGeometry(twips::toPx(kModeLeft), twips::toPx(60), modeWidth,
                          std::max(twips::toPx(240), lblMode_->sizeHint().height()));
    lblOut_ = new QLabel(surface_);
    lblOut_->setObjectName(QStringLiteral("lblOut"));
    const int outLeft = std::max(twips::toPx(kOutLeft), lblMode_->geometry().right() + 1 + twips::toPx(kMargin));
    lblOut_->setGeometry(outLeft, lblMode_->y(), twips::toPx(11190), lblMode_->height());

    const QFontMetrics numbers(smallArial());
    const int widestNumber = std::max({numbers.horizontalAdvance(QStringLiteral("255")),
                                       numbers.horizontalAdvance(QStringLiteral("100")),
                                       numbers.horizontalAdvance(OutputMonitorLayout::slotCaption(512))});
    pitch_ = OutputMonitorLayout::slotPitch(twips::fromPx(widestNumber + 1));
    labelHeight_ = numbers.height();
    buildSlotOne();

    picture_ = new OutputTablePicture(surface_);
    picture_->setObjectName(QStringLiteral("Picture1"));
    picture_->setGeometry(twips::toPx(kPictureLeft), twips::toPx(420),
                          std::max(twips::toPx(kPictureWidth), picture_->tableWidth()), twips::toPx(1920));

    hScroll_ = new QScrollBar(Qt::Horizontal, surface_);
    hScroll_->setObjectName(QStringLiteral("HScroll1"));
    // Below the slot numbers, so that showing it hides none of them.
    hScroll_->setGeometry(twips::toPx(kScrollLeft), std::max(twips::toPx(kScrollTop), slotRowBottom()),
                          twips::toPx(7485), twips::toPx(kScrollHeight));
    hScroll_->hide();

    // Tall enough below the menu bar for the slot row and the scroll bar under it.
    move(twips::toPx(60), twips::toPx(690));
    resize(twips::toPx(7530), std::max(twips::toPx(2805), menuBar()->sizeHint().height() + hScroll_->geometry().bottom() + 1));
    fitMinimumSize();

    frame_ = new DisplayFrame([this] { refreshNow(); }, this);
    connect(&console_, &Console::levelsUpdated, this, &OutputMonitorWindow::scheduleRefresh);
    // A slot's number carries the mark of its channel's kind: it changes with the kind or the patch.
    const auto marksChanged = [this] {
        for (int slot = 1; slot <= barsShown_; ++slot)
            showSlotMark(slot);
        dirty_ = true;
        scheduleRefresh();
    };
    connect(&console_, &Console::kindChanged, this, marksChanged);
    connect(&console_, &Console::patchChangeMarked, this, marksChanged);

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

int OutputMonitorWindow::slotRowBottom() const
{
    return twips::toPx(kNumberTop) + std::max(twips::toPx(kNumberHeight), labelHeight_);
}

// Whatever the operator does to the window's size, the slot row (or the numeric table's columns)
// stays in view.
void OutputMonitorWindow::fitMinimumSize()
{
    const bool numeric = layoutMode_ == Layout::Numeric;
    // The table's rows follow the height; the slot row needs its own.
    const int lowest = numeric ? picture_->y() : hScroll_->geometry().bottom() + 1;
    const int widest = numeric ? picture_->x() + picture_->tableWidth() : lblMode_->geometry().right() + 1;
    surface_->setMinimumSize(widest + twips::toPx(kMargin), lowest);
    layout()->activate(); // the window's own least size follows now, not at the next event
}

QWidget* OutputMonitorWindow::blockFor(int slot)
{
    const std::size_t b = std::size_t((slot - 1) / kSlotsPerBlock);
    while (blocks_.size() <= b) {
        const int first = int(blocks_.size()) * kSlotsPerBlock + 1;
        auto* block = new QWidget(surface_);
        const int left = twips::toPx(OutputMonitorLayout::slotLeft(first, pitch_));
        const int right = twips::toPx(OutputMonitorLayout::slotLeft(first + kSlotsPerBlock, pitch_));
        block->setGeometry(left, twips::toPx(kBlockTop), right - left, slotRowBottom() - twips::toPx(kBlockTop));
        blocks_.push_back(block);
    }
    return blocks_[b];
}

void OutputMonitorWindow::place(QWidget* control, int slot, int top)
{
    const QWidget* block = control->parentWidget();
    control->move(twips::toPx(OutputMonitorLayout::slotLeft(slot, pitch_)) - block->x(), twips::toPx(top) - block->y());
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

    auto* level = new CachedTextLabel(QStringLiteral("0"), block);
    level->setObjectName(QStringLiteral("lblLevel_0"));
    level->setAlignment(Qt::AlignRight | Qt::AlignTop);
    level->setFont(smallArial());
    const int labelWidth = twips::toPx(pitch_ - OutputMonitorLayout::kLabelGap);
    // A fixed size: a new text then asks the block for no new layout, as a resizable label's
    // would, hundreds of times a second during a fade.
    level->setFixedSize(labelWidth, std::max(twips::toPx(kLevelHeight), labelHeight_));
    place(level, 1, kLevelTop);

    auto* number = new QLabel(block);
    number->setObjectName(QStringLiteral("lblChan_0"));
    number->setFont(smallArial());
    number->resize(labelWidth, std::max(twips::toPx(kNumberHeight), labelHeight_));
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

    auto* level = new CachedTextLabel(QStringLiteral("0"), block);
    level->setObjectName(QStringLiteral("lblLevel_") + index);
    level->setAlignment(first.level->alignment());
    level->setFont(first.level->font());
    level->setFixedSize(first.level->size());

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
    const int width = OutputMonitorLayout::windowWidth(console_.numChannels(), screenTwips, pitch_);
    fitMinimumSize();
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
        showSlotMark(slot);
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

// The slot's number, its leading blank taken by the mark of its channel's kind ("N12") when the
// channel is not a Dimmer, and a tooltip that says which kind.
void OutputMonitorWindow::showSlotMark(int slot)
{
    const QString mark = slot_mark::of(console_, slot);
    QLabel* number = slots_[std::size_t(slot - 1)].number;
    number->setText(mark.isEmpty() ? OutputMonitorLayout::slotCaption(slot) : mark + QString::number(slot));
    number->setToolTip(mark.isEmpty() ? QString()
                                      : QStringLiteral("Channel %1: %2")
                                            .arg(console_.patch[std::size_t(slot)])
                                            .arg(channel_kind::description(
                                                console_.channelKind(console_.patch[std::size_t(slot)]))));
}

void OutputMonitorWindow::paintOnlyBlocksInView()
{
    // Blocks beyond the window's right edge cannot be seen: their controls neither repaint nor
    // take new values, which at 512 channels would cost more than all the slots in view. A block
    // that comes into view takes the levels of the next refresh.
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        QWidget* block = blocks_[b];
        const bool inView = block->x() < surface_->width();
        if (inView && !block->updatesEnabled()) {
            const std::size_t first = b * kSlotsPerBlock;
            const std::size_t end = std::min(shownValue_.size(), first + kSlotsPerBlock);
            for (std::size_t i = first; i < end; ++i)
                shownValue_[i] = -1;
        }
        block->setUpdatesEnabled(inView);
    }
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
        picture_->setLines(NumericOutputTable(heightTwips(), console_.dmxOut, dmx,
                                              [this](int slot) { return slot_mark::of(console_, slot); })
                               .lines());
    } else {
        if (dmx != shownAsDmx_)
            std::fill(shownValue_.begin(), shownValue_.end(), -1);
        shownAsDmx_ = dmx;
        const int n = std::min(console_.numChannels(), barsShown_);
        for (int slot = 1; slot <= n; ++slot) {
            if (!blocks_[std::size_t((slot - 1) / kSlotsPerBlock)]->updatesEnabled())
                continue; // beyond the window's edge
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
    if (isVisible())
        frame_->request();
}

void OutputMonitorWindow::refreshNow()
{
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
    if (OutputMonitorLayout::scrollBarShown(console_.numChannels(), width, pitch_)) {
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
    fitMinimumSize(); // a window narrower than the table's columns widens to them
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
