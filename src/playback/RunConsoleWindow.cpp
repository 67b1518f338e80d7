#include "playback/RunConsoleWindow.h"

#include "playback/StageNoticeBar.h"

#include "engine/Console.h"
#include "platform/gui/CachedTextLabel.h"
#include "platform/gui/ColourScheme.h"
#include "platform/gui/DisplayFrame.h"
#include "platform/gui/OwnBackdrop.h"
#include "platform/gui/Twips.h"
#include "platform/gui/UpDownSpinner.h"
#include "playback/RunConsole.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <algorithm>

using twips::toPx;

namespace {

constexpr int kWidth = 3645, kHeight = 4665;

// Places a control given in twips, relative to its parent, as the window was designed.
template <typename W> W* placed(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(toPx(left), toPx(top), toPx(width), toPx(height));
    return widget;
}

QPushButton* button(QWidget* parent, const char* caption, const char* tip)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}

QLabel* cueNumberLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(QStringLiteral("cue number"));
    return label;
}

QLabel* sceneNameLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    return label;
}

// A vertical slider over 0..255 with 0 at the top; the Up key and the wheel move it up.
QSlider* masterSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setRange(0, 255);
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    own_backdrop::paintSlider(*slider, own_backdrop::On::GroupBox);
    return slider;
}

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

RunConsoleWindow::RunConsoleWindow(RunConsole& runConsole, Console& console, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      run_(runConsole), console_(console)
{
    setObjectName(QStringLiteral("frmRun"));
    setWindowTitle(QStringLiteral("Run Console"));
    setFixedSize(toPx(kWidth), toPx(kHeight));

    buildCrossfaderFrame();
    buildGrandMasterFrame();
    auto* status = placed(new QStatusBar(this), "StatusBar1", 0, 4350, 3645, 315);
    status->setSizeGripEnabled(false);
    // A rig check from a remote: said below the status bar, with its end, the window growing for it.
    auto* notice = new StageNoticeBar(console_, this);
    const auto makeRoom = [this, notice](bool shown) {
        const int bar = notice->barHeight(toPx(kWidth));
        notice->setGeometry(0, toPx(kHeight), toPx(kWidth), bar);
        setFixedSize(toPx(kWidth), toPx(kHeight) + (shown ? bar : 0));
        // Where another window covers the foot of this one (Arrange All on a small screen), its
        // title bar still says it.
        setWindowTitle(shown ? QStringLiteral("Run Console: RIG CHECK ON") : QStringLiteral("Run Console"));
    };
    connect(notice, &StageNoticeBar::changed, this, makeRoom);
    makeRoom(!notice->isHidden());

    colour_scheme::follow(*this, [this](ColourScheme scheme) { recolour(scheme); });
    connectControls();
    watchKeysAndClicks();
    showMasters();
    showTexts();
    showTime();
}

void RunConsoleWindow::recolour(ColourScheme scheme)
{
    const ColourPair names = colour_scheme::colours(scheme, SchemeColour::SceneName);
    for (QLabel* label : {sceneNameA_, sceneNameB_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, names.back);
        palette.setColor(QPalette::WindowText, names.text);
        label->setPalette(palette);
    }
    QPalette red = blackoutFrame_->palette();
    red.setColor(QPalette::Window, colour_scheme::blackoutFrame(scheme));
    blackoutFrame_->setPalette(red);
}

// ---- Building -------------------------------------------------------------------------------------

void RunConsoleWindow::buildCrossfaderFrame()
{
    auto* frame = placed(new QGroupBox(QStringLiteral("Crossfader"), this), "Frame1", 15, 15, 2370, 4305);
    placed(button(frame, "Scene A:", "Load a cue into scene A"), "cmdSceneA", 60, 240, 915, 255);
    sceneA_ = placed(cueNumberLabel(frame), "lblSceneA", 1020, 240, 555, 255);
    placed(button(frame, "Save", "Save scene A as a cue"), "cmdSaveA", 1590, 255, 675, 255);
    sceneNameA_ = placed(sceneNameLabel(frame), "lblSceneNameA", 45, 570, 2265, 240);
    crossfader_ = placed(masterSlider(frame), "sliderXfader", 210, 930, 675, 2655);
    placed(button(frame, "&Go", "start crossfade"), "cmdGo", 1005, 1440, 630, 315);
    placed(button(frame, "&Back", "cut back to prev scene"), "cmdBack", 1020, 1800, 615, 315);
    placed(button(frame, "&Cut", "immediate cut to next scene"), "cmdCut", 1020, 2160, 555, 315);
    placed(button(frame, "&Hold", "hold the crossfade or follow where it stands; again (or Go) continues"),
           "cmdHold", 1650, 2160, 660, 315);
    // A pixel below its designed place, under the Cut button's bottom edge rather than over it: it
    // paints its own backdrop, ten times a second during a fade.
    time_ = placed(new CachedTextLabel(frame), "lblTime", 1020, 2475, 495, 195);
    own_backdrop::paint(*time_, own_backdrop::On::GroupBox);
    // The caption's designed width is too narrow for most fonts; the frame has room to its right.
    auto* fadeTimeCaption = placed(new QLabel(QStringLiteral("Fade Time"), frame), "Label1", 1020, 2820, 795, 195);
    fadeTimeCaption->resize(std::max(fadeTimeCaption->width(), fadeTimeCaption->sizeHint().width()),
                            fadeTimeCaption->height());
    rate_ = placed(new QLineEdit(frame), "txtRate", 960, 3060, 450, 315);
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rate_->setToolTip(QStringLiteral("crossfade time in seconds"));
    placed(new UpDownSpinner(frame), "UpDown1", 1425, 3060, 210, 315);
    placed(button(frame, "Scene B:", "Load a cue into scene B"), "cmdSceneB", 60, 3660, 915, 255);
    sceneB_ = placed(cueNumberLabel(frame), "lblSceneB", 1020, 3660, 555, 255);
    placed(button(frame, "Save", "Save scene B as a cue"), "cmdSaveB", 1635, 3675, 675, 255);
    sceneNameB_ = placed(sceneNameLabel(frame), "lblSceneNameB", 120, 3945, 2205, 270);
}

void RunConsoleWindow::buildGrandMasterFrame()
{
    auto* frame = placed(new QGroupBox(QStringLiteral("Grand Master"), this), "Frame2", 2370, 15, 1260, 4305);
    grandMaster_ = placed(masterSlider(frame), "sliderGrandMaster", 330, 330, 555, 3210);
    // The red box lies behind the button, 60 twips larger on every side: a red frame around it.
    blackoutFrame_ = placed(new QWidget(frame), "pictBlackout", 165, 3615, 915, 495);
    blackoutFrame_->setAutoFillBackground(true);
    blackoutFrame_->hide();
    placed(button(frame, "Black&out", nullptr), "cmdBlackout", 225, 3675, 795, 375);
}

void RunConsoleWindow::connectControls()
{
    RunConsole& run = run_;
    const auto onClick = [this](const char* name, auto action) {
        connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this, action);
    };
    onClick("cmdGo", [&run] { run.go(); });
    onClick("cmdBack", [&run] { run.back(); });
    onClick("cmdCut", [&run] { run.cut(); });
    onClick("cmdHold", [&run] { run.fadeHeld() ? run.resume() : run.hold(); });
    onClick("cmdBlackout", [&run] { run.toggleBlackout(); });
    onClick("cmdSceneA", [&run] { run.loadScene(RunConsole::Scene::A); });
    onClick("cmdSceneB", [&run] { run.loadScene(RunConsole::Scene::B); });
    onClick("cmdSaveA", [&run] { run.saveScene(RunConsole::Scene::A); });
    onClick("cmdSaveB", [&run] { run.saveScene(RunConsole::Scene::B); });

    auto* spinner = findChild<UpDownSpinner*>(QStringLiteral("UpDown1"));
    connect(spinner, &UpDownSpinner::up, this, [&run] { run.fadeTimeUp(); });
    connect(spinner, &UpDownSpinner::down, this, [&run] { run.fadeTimeDown(); });
    connect(rate_, &QLineEdit::textEdited, this, [&run](const QString& text) { run.setFadeTimeText(text); });
    connect(crossfader_, &QSlider::valueChanged, this, [&run](int value) { run.moveCrossfader(value); });
    connect(grandMaster_, &QSlider::valueChanged, this, [&run](int value) { run.moveGrandMaster(value); });

    frame_ = new DisplayFrame({}, this);
    connect(&console_, &Console::mastersChanged, this, &RunConsoleWindow::showMasters);
    connect(&console_, &Console::runDisplayChanged, this, &RunConsoleWindow::showTexts);
    // Start-up and Exit set blackout without telling anyone; every mixer run reads it.
    connect(&console_, &Console::levelsUpdated, this, &RunConsoleWindow::showBlackout);
    connect(&run_, &RunConsole::timeTextChanged, this, &RunConsoleWindow::showTime);
}

// The window sees every key before its controls; the scene names are clicked to rename them.
void RunConsoleWindow::watchKeysAndClicks()
{
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// ---- Events -----------------------------------------------------------------------------------------

bool RunConsoleWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key the focused control leaves passes on to its parents: act on it once, where it
        // arrives first.
        QWidget* first = focusWidget() ? focusWidget() : this;
        if (watched == first)
            runControlKey(*static_cast<QKeyEvent*>(event));
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == sceneNameA_ || watched == sceneNameB_)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
            run_.nameScene(watched == sceneNameA_ ? RunConsole::Scene::A : RunConsole::Scene::B);
    }
    return QWidget::eventFilter(watched, event); // the key goes on to the control
}

// Ctrl+G, Ctrl+B, Ctrl+C, Ctrl+O. A held key does not repeat them: a held Ctrl+O would flash the
// stage.
bool RunConsoleWindow::runControlKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::ControlModifier || key.isAutoRepeat())
        return false;
    switch (key.key()) {
    case Qt::Key_G:
        run_.go();
        return true;
    case Qt::Key_B:
        run_.back();
        return true;
    case Qt::Key_C:
        run_.cut();
        return true;
    case Qt::Key_O:
        run_.toggleBlackout();
        return true;
    default:
        return false;
    }
}

// ---- Showing the console's values ---------------------------------------------------------------------

void RunConsoleWindow::showMasters()
{
    const QSignalBlocker blockX(crossfader_);
    const QSignalBlocker blockG(grandMaster_);
    // A fade moves the crossfader on every tick; it takes each value at once, and repaints at
    // most once per display frame.
    if (crossfader_->value() != console_.crossfader()) {
        crossfader_->setValue(console_.crossfader());
        frame_->hold(crossfader_);
    }
    grandMaster_->setValue(console_.grandMaster());
}

void RunConsoleWindow::showTexts()
{
    setTextIfChanged(sceneA_, console_.sceneCueA);
    setTextIfChanged(sceneB_, console_.sceneCueB);
    setTextIfChanged(sceneNameA_, console_.sceneNameA);
    setTextIfChanged(sceneNameB_, console_.sceneNameB);
    if (rate_->text() != console_.fadeTimeText)
        rate_->setText(console_.fadeTimeText);
    showBlackout();
}

void RunConsoleWindow::showBlackout()
{
    if (blackoutFrame_->isHidden() == console_.blackout)
        blackoutFrame_->setVisible(console_.blackout);
}

void RunConsoleWindow::showTime()
{
    setTextIfChanged(time_, run_.timeText());
}
