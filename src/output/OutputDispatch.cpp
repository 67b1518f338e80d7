#include "output/OutputDispatch.h"

#include "engine/Console.h"
#include "output/OutputDriver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

OutputDispatch::OutputDispatch(Console& console, QObject* parent) : QObject(parent), console_(console)
{
    timer_.setObjectName(QStringLiteral("DMXtimer"));
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &OutputDispatch::onTickTimer);
    // Everything that may change a level reaches the window thread as one of these events, or is
    // announced by the console.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    for (auto signal : {&Console::faderChanged, &Console::labelChanged})
        connect(&console_, signal, this, &OutputDispatch::noteAnnouncedChange);
    for (auto signal : {&Console::channelCountChanged, &Console::mastersChanged, &Console::runDisplayChanged,
                        &Console::showLoaded})
        connect(&console_, signal, this, &OutputDispatch::noteAnnouncedChange);
    // A mix of its own already took every change; only network outputs beside the device take
    // their frames from the tick and need it awake while levels move.
    connect(&console_, &Console::levelsUpdated, this, [this] {
        if (inTick_)
            return;
        mixDue_ = false;
        if (keepAliveMs() > 0)
            noteActivity();
    });
}

// A change the console announces is usually followed by a mixer run in the same handler (every
// step of a fade is). Only if none came by the end of the event does the tick wake to take it.
void OutputDispatch::noteAnnouncedChange()
{
    mixDue_ = true;
    if (!tickOn_ || !asleep_ || mixCheckQueued_)
        return;
    mixCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            mixCheckQueued_ = false;
            if (mixDue_)
                noteActivity();
        },
        Qt::QueuedConnection);
}

bool OutputDispatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) // its own frame hand-over
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::MetaCall: // a remote message handed over by its thread, a queued call
        noteActivity();
        break;
    case QEvent::SockAct: // a network message (web remote, Art-Net)
        // A socket ready to take more of what the console sends (the web remote's updates during
        // a fade) brings nothing in: only the readiness to read is activity.
        if (const auto* notifier = qobject_cast<const QSocketNotifier*>(watched);
            !notifier || notifier->type() != QSocketNotifier::Write)
            noteActivity();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void OutputDispatch::noteActivity()
{
    activity_ = true;
    if (tickOn_ && asleep_)
        wake();
}

bool OutputDispatch::deviceNeedsTick() const
{
    const OutputDriver* driver = selected();
    return driver && driver->needsTick();
}

int OutputDispatch::keepAliveMs() const
{
    return tickSink_ ? tickSink_->keepAliveMs() : 0;
}

void OutputDispatch::wake()
{
    asleep_ = false;
    startTick(kTickMs);
}

void OutputDispatch::sleep()
{
    asleep_ = true;
    if (const int keepAlive = keepAliveMs(); keepAlive > 0)
        startTick(std::max(1, keepAlive / 2));
    else
        timer_.stop();
}

// A device that takes a frame on every tick gets it on time: a coarse timer may fire up to 5 %
// late to share a wake-up with other timers, which such a device would see as a gap longer than
// its period. Without one, sharing wake-ups is worth more.
void OutputDispatch::startTick(int ms)
{
    timer_.setTimerType(deviceNeedsTick() ? Qt::PreciseTimer : Qt::CoarseTimer);
    timer_.start(ms);
}

void OutputDispatch::onTickTimer()
{
    if (deviceNeedsTick()) {
        if (asleep_)
            wake();
        runOutputTick();
        return;
    }
    if (asleep_) {
        // Keep-alive: the frame has not changed since the last tick.
        if (tickSink_)
            tickSink_->takeFrame(frameOf(console_));
        sleep(); // the keep-alive time may have changed
        return;
    }
    if (!activity_ && !mixDue_ && !lastTickChanged_) {
        sleep();
        return;
    }
    activity_ = false;
    mixDue_ = false;
    const auto before = console_.dmxOut;
    runOutputTick();
    lastTickChanged_ = console_.dmxOut != before;
}

void OutputDispatch::registerDriver(const QString& deviceType, OutputDriver* driver)
{
    drivers_[deviceType] = driver;
}

OutputDriver* OutputDispatch::selected() const
{
    const auto it = drivers_.find(console_.deviceType);
    return it == drivers_.end() ? nullptr : it->second;
}

void OutputDispatch::sendOutput()
{
    if (!selected())
        return;
    pending_ = true;
    if (flushQueued_)
        return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            flushOutput();
        },
        Qt::QueuedConnection);
}

void OutputDispatch::flushOutput()
{
    if (!pending_)
        return;
    // Cleared first: a driver's send may open a message box, whose event loop runs further ticks.
    pending_ = false;
    if (OutputDriver* driver = selected())
        driver->takeFrame(frameOf(console_));
}

void OutputDispatch::openOutputDevice()
{
    if (OutputDriver* driver = selected()) {
        driver->open();
        // The driver's opening frame goes out with the levels mixed before the frame is cleared.
        flushOutput();
        if (console_.deviceType == QLatin1String(kOpenDmxUsb))
            startOutputTick();
    }
    console_.clearOutput();
}

void OutputDispatch::closeOutputDevice()
{
    // A frame the mixer computed before the close (Exit's blackout) still goes out first, to the
    // device and to the network outputs beside it, which would otherwise take it only at a tick.
    flushOutput();
    if (tickSink_)
        tickSink_->takeFrame(frameOf(console_));
    if (OutputDriver* driver = selected())
        driver->close();
}

void OutputDispatch::startOutputTick()
{
    tickOn_ = true;
    asleep_ = false;
    activity_ = true;
    startTick(kTickMs);
}

void OutputDispatch::stopOutputTick()
{
    tickOn_ = false;
    asleep_ = false;
    timer_.stop();
}

void OutputDispatch::runOutputTick()
{
    inTick_ = true;
    console_.updateLevels();
    inTick_ = false;
    flushOutput();
    if (OutputDriver* driver = selected())
        driver->tick();
    if (tickSink_)
        tickSink_->takeFrame(frameOf(console_));
}
