#include "output/OlaOutput.h"

#include "platform/DialogService.h"
#include "platform/OlaLink.h"

#include <chrono>

OlaOutput::OlaOutput(OlaLink& link, DialogService& dialogs, SettingsStore& settings, QObject* parent)
    : QObject(parent), link_(link), dialogs_(dialogs), settings_(settings), choice_(OlaChoice::read(settings))
{
}

void OlaOutput::setChoice(const OlaChoice& choice)
{
    // Another daemon port or universe: its absence is news again.
    if (choice != choice_)
        absenceReported_ = false;
    choice_ = choice;
    choice_.write(settings_);
}

OlaOutput::~OlaOutput()
{
    close();
}

QString OlaOutput::absentMessage() const
{
    return QStringLiteral(
               "The OLA daemon is not running (nothing answers on RPC port %1), so no output goes to "
               "OLA. Start it with \"olad\", or as the system's service with \"sudo systemctl start "
               "olad\". The console tries again every second and carries on by itself once olad runs.")
        .arg(choice_.rpcPort);
}

void OlaOutput::open()
{
    if (opened())
        return;
    // An absence already told for this choice is not told again when the output opens anew (the
    // windows rebuilt for a new channel count); a connection made since clears it.
    stopRequested_.store(false);
    framesSent_.store(0);
    thread_ = std::thread([this, choice = choice_] { run(choice); });
}

bool OlaOutput::daemonAnswers(std::uint16_t rpcPort)
{
    if (opened())
        return connected();
    const bool up = link_.connect(rpcPort);
    link_.disconnect();
    return up;
}

void OlaOutput::close()
{
    if (!opened())
        return;
    {
        std::lock_guard lock(wakeMutex_);
        stopRequested_.store(true);
    }
    wake_.notify_one();
    thread_.join();
    connected_.store(false);
}

void OlaOutput::takeFrame(const DmxFrame& frame)
{
    handover_.publish(frame);
    {
        // Held only while the thread looks at the flag, never while it talks to olad.
        std::lock_guard lock(wakeMutex_);
        framePending_ = true;
    }
    wake_.notify_one();
}

void OlaOutput::run(OlaChoice choice)
{
    using Clock = std::chrono::steady_clock;
    const auto refresh = std::chrono::milliseconds(kRefreshMs);
    const auto retry = std::chrono::milliseconds(kRetryMs);
    bool up = false;
    bool firstAttempt = true;
    auto nextAttempt = Clock::now();
    auto nextRefresh = Clock::now();
    for (;;) {
        // A stop still lets the frame handed over just before it (Exit's blackout) go out.
        const bool stopping = stopRequested_.load();
        bool fresh = false;
        const DmxFrame& frame = handover_.takeNewest(&fresh);
        if (stopping) {
            if (up && fresh && link_.send(choice.universe, frame.data(), kDmxSlots))
                framesSent_.fetch_add(1);
            break;
        }
        if (!up && Clock::now() >= nextAttempt) {
            nextAttempt = Clock::now() + retry;
            up = link_.connect(choice.rpcPort);
            if (up || firstAttempt)
                reportConnection(up);
            firstAttempt = false;
            fresh = up; // a new connection (a restarted olad) gets the frame in force at once
        }
        if (up && (fresh || Clock::now() >= nextRefresh)) {
            if (link_.send(choice.universe, frame.data(), kDmxSlots)) {
                framesSent_.fetch_add(1);
                nextRefresh = Clock::now() + refresh;
            } else {
                link_.disconnect();
                up = false;
                nextAttempt = Clock::now() + retry;
                reportConnection(false);
            }
        }
        // Asleep until a frame, a stop, the next refresh or the next attempt to connect.
        std::unique_lock lock(wakeMutex_);
        wake_.wait_until(lock, up ? nextRefresh : nextAttempt,
                         [this] { return framePending_ || stopRequested_.load(); });
        framePending_ = false;
    }
    link_.disconnect();
}

void OlaOutput::reportConnection(bool connected)
{
    connected_.store(connected);
    QMetaObject::invokeMethod(
        this,
        [this, connected] {
            emit connectionChanged(connected);
            if (connected) {
                absenceReported_ = false;
            } else if (!absenceReported_) {
                absenceReported_ = true;
                dialogs_.message(absentMessage());
            }
        },
        Qt::QueuedConnection);
}
