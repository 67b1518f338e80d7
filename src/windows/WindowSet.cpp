#include "windows/WindowSet.h"

#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/Values.h"
#include "platform/DialogService.h"
#include "platform/HelpViewer.h"
#include "platform/gui/ColourScheme.h"
#include "windows/AboutBox.h"
#include "windows/ArrangeLayout.h"
#include "windows/WindowGeometry.h"
#include "windows/FaderStripLayout.h"
#include "windows/FadersWindow.h"
#include "platform/gui/Twips.h"
#include "windows/WindowNames.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QThread>
#include <algorithm>

using namespace window_names;

namespace {

float twipsOf(int px) {
    return values::single(twips::fromPx(px));
}

// Widths are stored as 16-bit Integers: a wider window is kept as the widest width that fits.
int widthOf(const QWidget* w) {
    return std::min(32767, int(values::nearest(twips::fromPx(w->width()))));
}

// Reads the place of one window into the fields the settings keep for it.
void readPlace(WindowPlacement& p, const QString& name, const QWidget* w) {
    if (name == QLatin1String(kFaders)) {
        p.mainTop = twipsOf(w->y());
        p.mainLeft = twipsOf(w->x());
        p.mainWidth = widthOf(w);
    } else if (name == QLatin1String(kRunConsole)) {
        p.runTop = twipsOf(w->y());
        p.runLeft = twipsOf(w->x());
    } else if (name == QLatin1String(kCueList)) {
        p.cueListTop = twipsOf(w->y());
        p.cueListLeft = twipsOf(w->x());
        p.cueListWidth = widthOf(w);
        p.cueListHeight = twipsOf(w->height());
    } else if (name == QLatin1String(kOutputMonitor)) {
        p.outputTop = twipsOf(w->y());
        p.outputLeft = twipsOf(w->x());
    } else if (name == QLatin1String(kCommandLine)) {
        p.commandTop = twipsOf(w->y());
        p.commandLeft = twipsOf(w->x());
    } else if (name == QLatin1String(kSubmasters)) {
        p.submastersTop = twipsOf(w->y());
        p.submastersLeft = twipsOf(w->x());
    }
}

// Only widths above 500 twips are taken from the settings.
std::optional<double> storedWidth(int width) {
    return width > 500 ? std::optional<double>(width) : std::nullopt;
}

} // namespace

WindowSet::WindowSet(Console& console, Platform platform, QObject* parent)
    : QObject(parent), console_(console), platform_(platform) {
    registerWindow(QString::fromLatin1(kAbout), [this] { return new AboutBox(platform_.dialogs); });
    closeRetry_.setInterval(20);
    connect(&closeRetry_, &QTimer::timeout, this, &WindowSet::continueClose);
}

WindowSet::~WindowSet() {
    for (auto& [name, window] : windows_)
        delete window.data();
    delete faders_.data();
}

void WindowSet::registerWindow(const QString& name, Factory factory) {
    factories_[name] = std::move(factory);
}

QWidget* WindowSet::window(const QString& name) const {
    if (name == QLatin1String(kFaders))
        return faders_;
    const auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* WindowSet::ensureWindow(const QString& name) {
    if (QWidget* open = window(name))
        return open;
    // Shut-down has closed the other windows; nothing brings one back until the next start.
    if (othersClosed_)
        return nullptr;
    const auto factory = factories_.find(name);
    if (factory == factories_.end() || !factory->second)
        return nullptr;
    QWidget* created = factory->second();
    if (!created)
        return nullptr;
    created->setAttribute(Qt::WA_DeleteOnClose);
    created->setProperty("lwWindowName", name);
    created->installEventFilter(this);
    // A window made hidden (placed at start-up, shown later) takes a change of colours too.
    colour_scheme::onChange(*created, [](ColourScheme) {});
    windows_[name] = created;
    return created;
}

QWidget* WindowSet::showWindow(const QString& name) {
    QWidget* w = name == QLatin1String(kFaders) ? faders_.data() : ensureWindow(name);
    if (w) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    return w;
}

bool WindowSet::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return QObject::eventFilter(watched, event);
    const char* closing = "lwClosing";
    switch (event->type()) {
    case QEvent::Close:
        // A window closed by the operator keeps its last place for the settings.
        readPlace(placement_, w->property("lwWindowName").toString(), w);
        w->setProperty(closing, true);
        break;
    case QEvent::Hide:
        // Hidden by an accepted close: the window is on its way out; its next use creates it anew.
        if (w->property(closing).toBool())
            for (auto& [name, open] : windows_)
                if (open == w)
                    open = nullptr;
        break;
    case QEvent::Show:
        w->setProperty(closing, false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- The faders window ------------------------------------------------------------------------

void WindowSet::openFadersWindow() {
    if (faders_) {
        showWindow(QString::fromLatin1(kFaders));
        return;
    }
    busy_ = true;
    everOpened_ = true;
    othersClosed_ = false;
    baseLoopLevel_ = QThread::currentThread()->loopLevel();
    faders_ = new FadersWindow(console_, platform_.dialogs);
    faders_->setAttribute(Qt::WA_DeleteOnClose);
    faders_->move(twips::toPx(FaderStripLayout::kBuiltWindowPos));
    faders_->resize(twips::toPx(FaderStripLayout::kBuiltWindowSize));
    connect(faders_, &FadersWindow::commandChosen, this, &WindowSet::onCommand);
    faders_->setShutDown([this] { return shutDown(); });
    if (lifecycle_)
        lifecycle_->startConsole();
    busy_ = false;
    if (faders_)
        faders_->show();
}

void WindowSet::closeFadersWindow() {
    if (faders_)
        faders_->close();
}

bool WindowSet::shutDown() {
    busy_ = true;
    const bool stopped =
        !lifecycle_ || lifecycle_->stopConsole(closeRequested_ ? ConsoleLifecycle::Questions::None
                                                               : ConsoleLifecycle::Questions::YesNoCancel);
    busy_ = false;
    if (!stopped)
        return false;
    closeRequested_ = false;
    faders_ = nullptr;
    // A change of the channel count opens the window again at once; only a close that stays
    // closed ends the console.
    QTimer::singleShot(0, this, [this] {
        if (!faders_)
            emit consoleEnded();
    });
    return true;
}

void WindowSet::setFadersCaption(const QString& caption) {
    if (faders_)
        faders_->setWindowTitle(caption);
}

void WindowSet::buildFadersWindow() {
    if (faders_)
        faders_->buildColumns();
}

// ---- Other windows ---------------------------------------------------------------------------

void WindowSet::showStartupWindows() {
    for (const char* name : {kOutputMonitor, kRunConsole, kCueList})
        showWindow(QString::fromLatin1(name));
    // The faders window comes up with them, before the show loads and the device opens: whatever
    // those have to say comes over the console, not before it.
    if (faders_)
        faders_->show();
}

void WindowSet::place(QWidget* w, const WindowGeometry& g) {
    if (!w)
        return;
    QPoint pos = w->pos();
    if (g.left)
        pos.setX(twips::toPx(*g.left));
    if (g.top)
        pos.setY(twips::toPx(*g.top));
    w->move(pos);
    QSize size = w->size();
    if (g.width)
        size.setWidth(twips::toPx(*g.width));
    if (g.height)
        size.setHeight(twips::toPx(*g.height));
    // Never below the least size its controls need: a window that grows to it only as it shows
    // is resized after its place was set, and a window manager then takes that place for the
    // client area's.
    w->resize(size.expandedTo(w->minimumSizeHint()));
}

void WindowSet::applyPlacement(const WindowPlacement& p) {
    placement_ = p;
    place(faders_, {p.mainLeft, p.mainTop, storedWidth(p.mainWidth), std::nullopt});
    place(ensureWindow(QString::fromLatin1(kRunConsole)), {p.runLeft, p.runTop, std::nullopt, std::nullopt});
    place(ensureWindow(QString::fromLatin1(kCueList)),
          {p.cueListLeft, p.cueListTop, storedWidth(p.cueListWidth), p.cueListHeight});
    place(ensureWindow(QString::fromLatin1(kOutputMonitor)),
          {p.outputLeft, p.outputTop, std::nullopt, std::nullopt});
    // Placing the command line and submaster windows creates them, without showing them.
    place(ensureWindow(QString::fromLatin1(kCommandLine)),
          {p.commandLeft, p.commandTop, std::nullopt, std::nullopt});
    place(ensureWindow(QString::fromLatin1(kSubmasters)),
          {p.submastersLeft, p.submastersTop, std::nullopt, std::nullopt});
}

WindowPlacement WindowSet::currentPlacement() const {
    WindowPlacement p = placement_;
    if (faders_)
        readPlace(p, QString::fromLatin1(kFaders), faders_);
    for (const auto& [name, w] : windows_)
        if (w)
            readPlace(p, name, w);
    return p;
}

void WindowSet::closeOtherWindows() {
    othersClosed_ = true;
    for (const char* name :
         {kOutputMonitor, kCueList, kRunConsole, kPatch, kCommandLine, kSubmasters, kAbout, kDevice, kShowControl,
          kRemoteControl, kPlan})
        if (QWidget* w = window(QString::fromLatin1(name)))
            w->close();
}

void WindowSet::arrangeAllWindows() {
    const QString names[] = {QString::fromLatin1(kCueList),     QString::fromLatin1(kFaders),
                             QString::fromLatin1(kRunConsole),  QString::fromLatin1(kOutputMonitor),
                             QString::fromLatin1(kCommandLine), QString::fromLatin1(kSubmasters)};
    for (const QString& name : names) {
        QWidget* w = ensureWindow(name);
        if (w && name != QLatin1String(kCommandLine))
            w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    // The screen the faders window is on, less its panels.
    const QScreen* screen = faders_ ? faders_->screen() : QGuiApplication::primaryScreen();
    const QRect screenPx = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // The window manager's frame, as one of the windows already shown has it; the others get the
    // same one.
    QSize decorationPx;
    for (const QString& name : names) {
        const QWidget* w = window(name);
        if (w && w->isVisible() && w->frameGeometry() != w->geometry()) {
            decorationPx = w->frameGeometry().size() - w->size();
            break;
        }
    }
    const auto twipsSize = [](QSize px) {
        return QSizeF(twips::fromPx(px.width()), twips::fromPx(px.height()));
    };
    const auto seen = [&](const QString& name) {
        const QWidget* w = window(name);
        if (!w)
            return ArrangeWindow{};
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
        return ArrangeWindow{twipsSize(least + decorationPx), twipsSize(w->size() + decorationPx)};
    };
    ArrangeInput in;
    in.screen = QRectF(twips::fromPx(screenPx.left()), twips::fromPx(screenPx.top()),
                       twips::fromPx(screenPx.width()), twips::fromPx(screenPx.height()));
    in.decoration = twipsSize(decorationPx);
    in.cueList = seen(names[0]);
    in.faders = seen(names[1]);
    in.run = seen(names[2]);
    in.output = seen(names[3]);
    in.command = seen(names[4]);
    in.submasters = seen(names[5]);
    const Arrangement a = ArrangeLayout::arrange(in);
    const QRectF frames[] = {a.cueList, a.faders, a.run, a.output, a.command, a.submasters};
    for (std::size_t i = 0; i < std::size(names); ++i)
        placeFrame(window(names[i]), frames[i], decorationPx);
    for (const QString& name : names)
        showWindow(name);
}

// Each edge is rounded to pixels by itself, so a frame that ends at the screen's edge in twips
// ends there in pixels too.
void WindowSet::placeFrame(QWidget* w, const QRectF& frame, QSize decorationPx) {
    if (!w)
        return;
    const QPoint topLeft(twips::toPx(frame.left()), twips::toPx(frame.top()));
    const QSize framePx(twips::toPx(frame.right()) - topLeft.x(), twips::toPx(frame.bottom()) - topLeft.y());
    w->move(topLeft);
    w->resize((framePx - decorationPx).expandedTo(w->minimumSizeHint()));
}

// ---- Menu commands ---------------------------------------------------------------------------

void WindowSet::onCommand(FadersCommand command) {
    const auto run = [](const std::function<void()>& hook) {
        if (hook)
            hook();
    };
    switch (command) {
    case FadersCommand::OpenShow:
        run(hooks_.openShow);
        break;
    case FadersCommand::Save:
        run(hooks_.save);
        break;
    case FadersCommand::SaveShow:
        run(hooks_.saveShow);
        break;
    case FadersCommand::DeleteCue:
        run(hooks_.deleteCue);
        break;
    case FadersCommand::NameOfShow:
        run(hooks_.nameOfShow);
        break;
    case FadersCommand::Go:
        run(hooks_.go);
        break;
    case FadersCommand::Back:
        run(hooks_.back);
        break;
    case FadersCommand::Cut:
        run(hooks_.cut);
        break;
    case FadersCommand::Blackout:
        run(hooks_.blackout);
        break;
    case FadersCommand::Hold:
        run(hooks_.hold);
        break;
    case FadersCommand::Exit:
        if (lifecycle_)
            lifecycle_->exitConsole();
        break;
    case FadersCommand::ChannelCount:
        if (lifecycle_)
            lifecycle_->askChannelCount();
        break;
    case FadersCommand::CommandLine:
        showWindow(QString::fromLatin1(kCommandLine));
        break;
    case FadersCommand::RunConsole:
        showWindow(QString::fromLatin1(kRunConsole));
        break;
    case FadersCommand::CueList:
        showWindow(QString::fromLatin1(kCueList));
        break;
    case FadersCommand::Output:
        showWindow(QString::fromLatin1(kOutputMonitor));
        break;
    case FadersCommand::Submasters:
        showWindow(QString::fromLatin1(kSubmasters));
        break;
    case FadersCommand::StagePlan:
        showWindow(QString::fromLatin1(kPlan));
        break;
    case FadersCommand::Device:
        showWindow(QString::fromLatin1(kDevice));
        break;
    case FadersCommand::ShowControl:
        showWindow(QString::fromLatin1(kShowControl));
        break;
    case FadersCommand::RemoteControl:
        showWindow(QString::fromLatin1(kRemoteControl));
        break;
    case FadersCommand::SoftPatch:
        showWindow(QString::fromLatin1(kPatch));
        break;
    case FadersCommand::About:
        showWindow(QString::fromLatin1(kAbout));
        break;
    case FadersCommand::Arrange:
        arrangeAllWindows();
        break;
    case FadersCommand::DarkColours: {
        const ColourScheme next =
            colour_scheme::current() == ColourScheme::Dark ? ColourScheme::Classic : ColourScheme::Dark;
        colour_scheme::apply(next);
        colour_scheme::write(platform_.settings, next);
        break;
    }
    case FadersCommand::Help:
        if (!platform_.help.open(QString()))
            platform_.dialogs.message(QStringLiteral("Could not open Lanternworks.chm help file"));
        break;
    }
}

// ---- Closing on request (a termination signal) -----------------------------------------------

void WindowSet::requestClose() {
    closeRequested_ = true;
    closeRetry_.start();
    continueClose();
}

void WindowSet::continueClose() {
    if (!faders_) {
        if (everOpened_)
            closeRetry_.stop();
        return;
    }
    // An open question is answered as cancelled (No), so nothing waits on the operator.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Start-up or shut-down is running, or a handler below waits for the dialog just dismissed:
    // close once they have returned.
    if (busy_ || QThread::currentThread()->loopLevel() > baseLoopLevel_)
        return;
    closeFadersWindow();
}
