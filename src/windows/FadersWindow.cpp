#include "windows/FadersWindow.h"

#include "playback/StageNoticeBar.h"

#include "engine/Values.h"
#include "platform/DialogService.h"
#include "platform/gui/ColourScheme.h"
#include "platform/gui/ConsoleKeys.h"
#include "windows/BumpRule.h"
#include "windows/ChannelKindMenu.h"
#include "windows/FaderStripLayout.h"
#include "platform/gui/Twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace {

const char* kIndexProperty = "lwIndex";

struct MenuItem {
    const char* caption;
    const char* objectName;
    QKeyCombination shortcut; // Qt::Key(0): none
    FadersCommand command;
    // The key works from every console window; otherwise only in this one (another window has a
    // command of its own on the same key).
    bool everyWindow = true;
};

struct Menu {
    const char* caption;
    const char* objectName;
    std::vector<MenuItem> items;
};

const std::vector<Menu>& menus() {
    static const std::vector<Menu> table{
        {"&File",
         "mnuFileMenu",
         {{"&Open Show", "mnuOpenShow", Qt::Key(0), FadersCommand::OpenShow},
          // The patch window saves the patch on the same key.
          {"&Save", "mnuSave", Qt::CTRL | Qt::Key_S, FadersCommand::Save, false},
          {"Save Show &As...", "mnuSaveShow", Qt::Key(0), FadersCommand::SaveShow},
          {"E&xit", "mnuExit", Qt::Key(0), FadersCommand::Exit}}},
        {"&Cue", "mnuCueMenu", {{"&Delete", "mnuDelete", Qt::Key(0), FadersCommand::DeleteCue}}},
        // The run console's buttons, with keys that work in every console window.
        {"&Run",
         "mnuRunMenu",
         {{"&Go", "mnuGo", console_keys::kGo, FadersCommand::Go},
          {"&Back", "mnuBack", console_keys::kBack, FadersCommand::Back},
          {"&Cut", "mnuCut", console_keys::kCut, FadersCommand::Cut},
          {"Black&out", "mnuBlackout", console_keys::kBlackout, FadersCommand::Blackout},
          {"&Hold", "mnuHold", console_keys::kHold, FadersCommand::Hold}}},
        {"&Window",
         "mnuWindowMenu",
         {{"&Command Line", "mnuCommandLine", console_keys::kCommandLine, FadersCommand::CommandLine},
          {"&Run Console", "mnuRunConsole", console_keys::kRunConsole, FadersCommand::RunConsole},
          {"&Cuelist", "mnuCuelist", console_keys::kCueList, FadersCommand::CueList},
          {"&Output", "mnuOutput", console_keys::kOutput, FadersCommand::Output},
          {"Submasters", "mnuSubmasters", console_keys::kSubmasters, FadersCommand::Submasters},
          {"Stage &Plan", "mnuStagePlan", console_keys::kStagePlan, FadersCommand::StagePlan},
          {"&Arrange All Windows", "mnuArrange", console_keys::kArrangeAll, FadersCommand::Arrange}}},
        {"&Settings",
         "mnuSettingsMenu",
         {{"&Device", "mnuDevice", Qt::Key(0), FadersCommand::Device},
          {"&Number of Channels", "mnuNumberOfChannels", Qt::Key(0), FadersCommand::ChannelCount},
          {"Soft &Patch", "mnuSoftPatch", console_keys::kSoftPatch, FadersCommand::SoftPatch},
          {"Name of Show", "mnuNameOfShow", Qt::Key(0), FadersCommand::NameOfShow}}},
        {"&Help",
         "mnuHelpMenu",
         {{"&Help", "mnuHelp", console_keys::kHelp, FadersCommand::Help},
          {"&About", "mnuAbout", Qt::Key(0), FadersCommand::About}}},
    };
    return table;
}

QString indexed(const char* name, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setColours(QWidget* widget, const ColourPair& colours) {
    setBackground(widget, colours.back);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colours.text);
    widget->setPalette(palette);
}

} // namespace

FadersWindow::FadersWindow(Console& console, DialogService& dialogs, QWidget* parent)
    : QMainWindow(parent), console_(console), dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    // The stage notice (a rig check from a remote) above the faders, for as long as it lasts.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new StageNoticeBar(console_, central));
    strip_ = new QWidget(central);
    strip_->setObjectName(QStringLiteral("faderStrip"));
    column->addWidget(strip_, 1);
    setCentralWidget(central);
    scroll_ = new QScrollBar(Qt::Horizontal, strip_);
    scroll_->setObjectName(QStringLiteral("SliderScroll"));
    scroll_->setGeometry(twips::toPx(
        QRect(FaderStripLayout::kScrollBarLeft, FaderStripLayout::kScrollBarBuiltTop,
              FaderStripLayout::kBuiltWindowSize.width() - 150, FaderStripLayout::kScrollBarHeight)));
    connect(scroll_, &QScrollBar::valueChanged, this, &FadersWindow::scrollTo);
    // However the window is sized, the area below the menu bar holds every control and the bar.
    strip_->setMinimumHeight(twips::toPx(FaderStripLayout::leastClientHeight()) + 1);
    buildMenus();

    connect(&console_, &Console::faderChanged, this, [this](int index) {
        if (inStep())
            showFader(index);
    });
    connect(&console_, &Console::labelChanged, this, [this](int channel) {
        if (inStep())
            showLabel(channel);
    });
    connect(&console_, &Console::kindChanged, this, [this](int channel) {
        if (inStep())
            showLabel(channel);
    });
    connect(&console_, &Console::levelsUpdated, this, &FadersWindow::showReadoutColours);
    colour_scheme::follow(*this, [this](ColourScheme scheme) { recolour(scheme); });
    // The caption's "[*]" shows while the show or the patch has changes that are not saved.
    const auto showUnsavedMark = [this] { setWindowModified(console_.showChanged || console_.patchChanged); };
    connect(&console_, &Console::showChangeMarked, this, showUnsavedMark);
    connect(&console_, &Console::patchChangeMarked, this, showUnsavedMark);
}

void FadersWindow::buildMenus() {
    for (const Menu& menu : menus()) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(menu.caption));
        m->setObjectName(QString::fromLatin1(menu.objectName));
        for (const MenuItem& item : menu.items) {
            QAction* action = m->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.objectName));
            if (item.shortcut != QKeyCombination(Qt::Key(0))) {
                action->setShortcut(QKeySequence(item.shortcut));
                // From every console window, not only this one: F3 then F7 opens the run console,
                // then the command line, wherever the keyboard is.
                action->setShortcutContext(item.everyWindow ? Qt::ApplicationShortcut : Qt::WindowShortcut);
                // A held key acts once: a held Blackout key would flash the stage.
                action->setAutoRepeat(false);
            }
            const FadersCommand command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { emit commandChosen(command); });
        }
        if (menu.objectName == std::string_view("mnuSettingsMenu")) {
            // Two items of their own: a check mark that only answers with a note, and show control.
            dmxLevels_ = m->addAction(QStringLiteral("Show DMX levels"));
            dmxLevels_->setObjectName(QStringLiteral("mnuShowDMXLevels"));
            dmxLevels_->setCheckable(true);
            connect(dmxLevels_, &QAction::triggered, this, &FadersWindow::toggleDmxLevels);
            QAction* midi = m->addAction(QStringLiteral("MIDI"));
            midi->setObjectName(QStringLiteral("mnuMIDI"));
            connect(midi, &QAction::triggered, this, [this] { emit commandChosen(FadersCommand::ShowControl); });
            // OSC and the web remote: what lets other computers and phones run the console.
            QAction* remote = m->addAction(QStringLiteral("&Remote Control..."));
            remote->setObjectName(QStringLiteral("mnuRemoteControl"));
            connect(remote, &QAction::triggered, this, [this] { emit commandChosen(FadersCommand::RemoteControl); });
            // Dark colours for a dark room, in every console window; the check mark follows the scheme.
            darkColours_ = m->addAction(QStringLiteral("Dark &Colours"));
            darkColours_->setObjectName(QStringLiteral("mnuDarkColours"));
            darkColours_->setCheckable(true);
            connect(darkColours_, &QAction::triggered, this, [this] { emit commandChosen(FadersCommand::DarkColours); });
        }
    }
}

void FadersWindow::buildColumns() {
    for (Column& column : columns_) {
        delete column.label;
        delete column.level;
        delete column.slider;
        delete column.led;
        delete column.bump;
    }
    channels_ = console_.numChannels();
    columns_.clear();
    columns_.reserve(std::size_t(2 * channels_));
    for (int i = 0; i < 2 * channels_; ++i)
        columns_.push_back(makeColumn(i));
    shownColour_.assign(columns_.size(), ReadoutColour::Normal);
    {
        const QSignalBlocker blocker(scroll_);
        scroll_->setValue(0);
    }
    for (int i = 0; i < 2 * channels_; ++i) {
        placeColumn(i);
        showFader(i);
    }
    for (int channel = 1; channel <= channels_; ++channel)
        showLabel(channel);
    scroll_->raise();
    applyWindowSize();
}

FadersWindow::Column FadersWindow::makeColumn(int i) {
    const bool sceneB = i >= channels_;
    Column column;

    column.label = new QLabel(strip_);
    column.label->setObjectName(indexed("lblChan", i));
    column.label->setFrameShape(QFrame::Box);
    column.label->setAlignment(Qt::AlignCenter);
    column.label->setWordWrap(true);
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSizeF(6.75);
    font.setBold(sceneB);
    column.label->setFont(font);
    setColours(column.label, colour_scheme::colours(scheme_, SchemeColour::ChannelLabel));
    if (!sceneB) {
        column.label->setProperty(kIndexProperty, i);
        column.label->installEventFilter(this);
    }

    column.level = new QLabel(strip_);
    column.level->setObjectName(indexed("lblLevel", i));
    column.level->setFrameShape(QFrame::Box);
    column.level->setAlignment(Qt::AlignCenter);

    column.slider = new QSlider(Qt::Vertical, strip_);
    column.slider->setObjectName(indexed("SliderChan", i));
    column.slider->setRange(0, 100);
    column.slider->setSingleStep(1);
    column.slider->setPageStep(5);
    // Position 0 (full) is at the top, and the Up key and the wheel move towards it.
    column.slider->setInvertedAppearance(true);
    column.slider->setInvertedControls(true);
    // Styles fill the groove from the top (position 0) down to the handle, which would show an off
    // fader as a full bar; a neutral fill leaves the handle alone to tell the level.
    QPalette neutral = column.slider->palette();
    neutral.setColor(QPalette::Highlight, neutral.color(QPalette::Button));
    column.slider->setPalette(neutral);
    connect(column.slider, &QSlider::valueChanged, this,
            [this, i](int value) { console_.moveFader(i, value); });

    column.led = new QFrame(strip_);
    column.led->setObjectName(indexed("pictLED", i));
    setBackground(column.led, colour_scheme::colours(scheme_, SchemeColour::Readout).back);

    column.bump = new QPushButton(strip_);
    column.bump->setObjectName(indexed("cmdBump", i));
    column.bump->setToolTip(sceneB ? QStringLiteral("Channel %1 Scene B Bump Button").arg(i - channels_ + 1)
                                   : QStringLiteral("Channel %1 Bump Button").arg(i + 1));
    column.bump->setFocusPolicy(Qt::NoFocus);
    column.bump->setProperty(kIndexProperty, i);
    column.bump->installEventFilter(this);

    for (QWidget* w : {static_cast<QWidget*>(column.label), static_cast<QWidget*>(column.level),
                       static_cast<QWidget*>(column.slider), static_cast<QWidget*>(column.led),
                       static_cast<QWidget*>(column.bump)})
        w->show();
    return column;
}

void FadersWindow::placeColumn(int i) {
    const bool sceneB = i >= channels_;
    const int c = sceneB ? i - channels_ : i;
    const int v = scroll_->value();
    const std::pair<FaderControl, QWidget*> parts[] = {
        {FaderControl::Label, columns_[std::size_t(i)].label},
        {FaderControl::Level, columns_[std::size_t(i)].level},
        {FaderControl::Slider, columns_[std::size_t(i)].slider},
        {FaderControl::Led, columns_[std::size_t(i)].led},
        {FaderControl::Bump, columns_[std::size_t(i)].bump}};
    for (const auto& [control, widget] : parts) {
        QRect r = FaderStripLayout::builtRect(control, sceneB, c);
        r.moveLeft(FaderStripLayout::scrolledLeft(control, c, v));
        widget->setGeometry(twips::toPx(r));
    }
}

void FadersWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyWindowSize();
}

void FadersWindow::applyWindowSize() {
    const QRect frame = frameGeometry();
    const int barHeight = int(values::nearest(twips::fromPx(scroll_->height())));
    // The columns are placed below the menu bar, in the strip: the bar keeps inside it.
    const ScrollBarLayout bar =
        FaderStripLayout::scrollBar(channels_, twips::fromPx(frame.width()), twips::fromPx(frame.height()), barHeight,
                                    int(twips::fromPx(strip_->height())));
    scroll_->setGeometry(twips::toPx(FaderStripLayout::kScrollBarLeft), twips::toPx(bar.top),
                         twips::toPx(bar.width), scroll_->height());
    scroll_->setMaximum(bar.maximum);
    scroll_->setPageStep(bar.largeStep);
    if (bar.visible) {
        scroll_->show();
    } else {
        scroll_->hide();
        scroll_->setValue(0);
    }
    setWindowTitle(QStringLiteral("Lanternworks ") + values::paddedForm(channels_) +
                   QStringLiteral(" faders[*]"));
    setWindowModified(console_.showChanged || console_.patchChanged);
}

void FadersWindow::scrollTo(int /*value*/) {
    for (int i = 0; i < int(columns_.size()); ++i)
        placeColumn(i);
}

void FadersWindow::showFader(int i) {
    if (i < 0 || i >= int(columns_.size()))
        return;
    const Column& column = columns_[std::size_t(i)];
    const QSignalBlocker blocker(column.slider);
    column.slider->setValue(console_.faderPosition(i));
    column.level->setText(values::wholeNumber(console_.faderLevel(i)));
}

void FadersWindow::showLabel(int channel) {
    if (channel < 1 || channel > channels_)
        return;
    // Both rows carry the channel's label (its number until it is given one), so a Scene B
    // fader far from the labels' row still says what it is.
    // A channel that is not a Dimmer shows its kind's mark after the label ("Pan P").
    const ChannelKindSetting& kind = console_.channelKind(channel);
    const QString mark = channel_kind::mark(kind);
    const QString label = console_.channelLabel(channel);
    const QString text = mark.isEmpty() ? label : label + u' ' + mark;
    for (const int i : {channel - 1, channels_ + channel - 1}) {
        QLabel* label = columns_[std::size_t(i)].label;
        label->setText(text);
        label->setToolTip(mark.isEmpty() ? QString() : channel_kind::description(kind));
    }
}

void FadersWindow::showReadoutColours() {
    if (!inStep())
        return; // the channel count just changed: the window is about to be rebuilt
    for (int i = 0; i < int(columns_.size()); ++i) {
        const ReadoutColour colour = console_.readoutColour(i);
        if (colour == shownColour_[std::size_t(i)])
            continue;
        shownColour_[std::size_t(i)] = colour;
        showReadoutColour(i);
    }
}

void FadersWindow::showReadoutColour(int i) {
    QLabel* level = columns_[std::size_t(i)].level;
    const ReadoutColour colour = shownColour_[std::size_t(i)];
    if (colour == ReadoutColour::Normal) {
        level->setAutoFillBackground(false);
        level->setPalette(QPalette());
    } else {
        setColours(level, colour_scheme::colours(scheme_, colour == ReadoutColour::Yellow ? SchemeColour::LiveReadout
                                                                                           : SchemeColour::Readout));
    }
}

void FadersWindow::recolour(ColourScheme scheme) {
    scheme_ = scheme;
    if (darkColours_)
        darkColours_->setChecked(scheme == ColourScheme::Dark);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        setColours(columns_[i].label, colour_scheme::colours(scheme_, SchemeColour::ChannelLabel));
        setBackground(columns_[i].led, colour_scheme::colours(scheme_, SchemeColour::Readout).back);
        showReadoutColour(int(i));
    }
}

bool FadersWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QMainWindow::eventFilter(watched, event);
    const int index = watched->property(kIndexProperty).toInt();
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (qobject_cast<QPushButton*>(watched)) {
        bump(index, button, type != QEvent::MouseButtonRelease);
    } else if (type == QEvent::MouseButtonPress && button == Qt::RightButton) {
        showKindMenu(index, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    } else if (type == QEvent::MouseButtonPress) {
        editLabel(index);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FadersWindow::bump(int index, Qt::MouseButton button, bool press) {
    if (!inStep() || index >= console_.faderCount())
        return;
    const bool right = button == Qt::RightButton;
    if (press) {
        console_.moveFader(index, BumpRule::onPress(console_.faderPosition(index), right));
    } else if (const auto position = BumpRule::onRelease(right)) {
        console_.moveFader(index, *position);
    }
}

// A right click on a channel's label offers its kind and its label; the menu goes when it closes.
void FadersWindow::showKindMenu(int channelIndex, const QPoint& at) {
    const int channel = channelIndex + 1;
    if (!inStep() || channel > channels_)
        return;
    auto* menu = new ChannelKindMenu(console_, dialogs_, channel, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &ChannelKindMenu::labelChosen, this, [this](int chosen) { editLabel(chosen - 1); });
    menu->popup(at);
}

void FadersWindow::editLabel(int channelIndex) {
    const int channel = channelIndex + 1;
    if (!inStep() || channel > channels_)
        return;
    const QString answer =
        dialogs_.prompt(QStringLiteral("Enter a label for channel:") + values::paddedForm(channel),
                        QStringLiteral("Channel Label"), console_.channelLabel(channel));
    if (answer.isEmpty() || channel > console_.numChannels())
        return;
    console_.editChannelLabel(channel, answer);
    console_.showChanged = true;
}

void FadersWindow::toggleDmxLevels() {
    dialogs_.message(
        QStringLiteral("not implemented - will allow setting 0-255 DMX levels instead of percentage levels"));
}

void FadersWindow::closeEvent(QCloseEvent* event) {
    if (state_ == State::Stopping) {
        // Shut-down is already under way (a question of it is open); the close that started it ends it.
        event->ignore();
        return;
    }
    if (state_ == State::Running) {
        state_ = State::Stopping;
        if (shutDown_ && !shutDown_()) {
            state_ = State::Running;
            event->ignore();
            return;
        }
        emit closing();
        state_ = State::Stopped;
    }
    event->accept();
}
