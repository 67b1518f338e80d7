#include "windows/WebRemote.h"

#include "engine/Console.h"
#include "engine/Values.h"
#include "platform/Clock.h"
#include "platform/WebRemoteServer.h"
#include "playback/RunConsole.h"
#include "remote/ShowControlSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

void writeLogLine(const QString& line)
{
    qWarning("%s", qPrintable(line));
}

} // namespace

WebRemote::WebRemote(Console& console, RunConsole& run, SubmasterBank& submasters,
                     SettingsStore& store, const Clock& clock, WebRemoteServer& server, QObject* parent)
    : QObject(parent), console_(console), run_(run), clock_(clock), store_(store), server_(server),
      log_(clock, writeLogLine), commandTarget_(console, run, submasters), commands_(commandTarget_),
      runner_(console, run, submasters, commands_), reader_(console, run), plan_(console.stagePlan()),
      hub_(clock, store, log_)
{
    server_.setHandlers({[this](int id, const QString& peer) { opened(id, peer); },
                         [this](int id, const QByteArray& message) { received(id, message); },
                         [this](int id) { closed(id); }});
    console_.setOutputLayer(&rig_);

    // A timer event, not a queued call: the output tick wakes for queued calls (remote messages
    // arrive as those), and a mix of its own would then wake it again through the update.
    updateSoon_.setSingleShot(true);
    // A coarse timer may fire 5 % early, which made 21 updates in a second during a fade.
    updateSoon_.setTimerType(Qt::PreciseTimer);
    connect(&updateSoon_, &QTimer::timeout, this, &WebRemote::sendUpdates);
    connect(&console, &Console::levelsUpdated, this, &WebRemote::queueUpdate);
    connect(&console, &Console::runDisplayChanged, this, &WebRemote::queueUpdate);
    connect(&console, &Console::mastersChanged, this, &WebRemote::queueUpdate);
    connect(&run, &RunConsole::timeTextChanged, this, &WebRemote::queueUpdate);
    connect(&run, &RunConsole::heldChanged, this, &WebRemote::queueUpdate);
    connect(&console, &Console::stagePlanChanged, this, [this] {
        plan_.planChanged();
        queueUpdate();
    });
    connect(&plan_, &WebPlanFeed::pictureReady, this, &WebRemote::queueUpdate);

    // Armed for the next hello deadline only: while no connection waits for one, nothing wakes.
    rigWatch_.setInterval(1000);
    connect(&rigWatch_, &QTimer::timeout, this, &WebRemote::checkRigCheckHeld);
    helloDeadline_.setSingleShot(true);
    connect(&helloDeadline_, &QTimer::timeout, this, [this] {
        closeSilent();
        armHelloDeadline();
    });
}

// The output devices may be gone by now: the layer is taken away without another mix.
WebRemote::~WebRemote()
{
    server_.stop();
    console_.setOutputLayer(nullptr);
    server_.setHandlers({});
}

QString WebRemote::startFromSettings()
{
    return open(WebRemoteSettings::read(store_));
}

QString WebRemote::apply(const WebRemoteSettings& settings)
{
    settings.write(store_);
    return open(settings);
}

QString WebRemote::open(const WebRemoteSettings& settings)
{
    const QString senders = ShowControlSettings::read(store_).oscAllowedSenders;
    // Nothing changed: the devices stay connected.
    if (settings == settings_ && senders == senders_ && running() == settings.enabled)
        return {};
    settings_ = settings;
    senders_ = senders;
    stop();
    hub_.setPairingRequired(settings_.allowNetwork);
    if (!settings_.enabled)
        return {};
    QString error;
    if (!server_.start(std::uint16_t(settings_.port), settings_.allowNetwork, senders, error))
        return error;
    return {};
}

bool WebRemote::running() const
{
    return server_.running();
}

std::uint16_t WebRemote::port() const
{
    return server_.port();
}

QString WebRemote::pageUrl() const
{
    return server_.pageUrl();
}

void WebRemote::stop()
{
    server_.stop();
    hub_.clear();
    // Nobody is left to walk the rig: the show goes back on stage.
    endRigCheck();
}

void WebRemote::endRigCheck()
{
    if (!rig_.on())
        return;
    rig_.turnOff();
    console_.updateLevels();
}

void WebRemote::revoke(const QByteArray& hash)
{
    closeDismissed(hub_.revoke(hash));
    emit pairingChanged();
}

void WebRemote::newPairingCode()
{
    hub_.pairing().newCodeAtDesk();
    emit pairingChanged();
}

// Admission goes before the connection: the server never holds a dismissed device's input to the
// allowance of an admitted one, not even while the close is under way.
void WebRemote::closeDismissed(const std::vector<int>& ids)
{
    for (const int id : ids) {
        server_.setAdmitted(id, false);
        server_.close(id);
    }
}

void WebRemote::closeSilent()
{
    const std::vector<int> silent = hub_.silent();
    if (!silent.empty())
        log_.ignored(QStringLiteral("web remote connections that sent no hello within %1 s")
                         .arg(WebRemoteHub::kHelloDeadlineMs / 1000),
                     int(silent.size()));
    for (const int id : silent)
        server_.close(id);
}

void WebRemote::armHelloDeadline()
{
    const auto next = hub_.nextHelloDeadlineMs();
    if (!next) {
        helloDeadline_.stop();
        return;
    }
    helloDeadline_.start(
        int(std::clamp<std::int64_t>(*next - clock_.nowMs(), 0, WebRemoteHub::kHelloDeadlineMs)));
}

void WebRemote::opened(int id, const QString& peer)
{
    noteRefused();
    closeSilent();
    hub_.opened(id, peer);
    armHelloDeadline();
}

// Connections and requests the server turned away are logged with the next device that comes in
// or speaks; a flood of them costs one line a second at most.
void WebRemote::noteRefused()
{
    if (const std::size_t refused = server_.takeRefused())
        log_.ignored(
            QStringLiteral("web requests turned away (not the page's, a sender not allowed, another site, "
                           "or too many connections)"),
            int(refused));
}

void WebRemote::closed(int id)
{
    hub_.closed(id);
    watchRigCheck();
}

void WebRemote::watchRigCheck()
{
    if (!rig_.on() || hub_.admittedCount() > 0) {
        rigUnheldSinceMs_.reset();
        rigWatch_.stop();
        return;
    }
    if (!rigUnheldSinceMs_)
        rigUnheldSinceMs_ = clock_.nowMs();
    if (!rigWatch_.isActive())
        rigWatch_.start();
}

void WebRemote::checkRigCheckHeld()
{
    watchRigCheck();
    if (!rigUnheldSinceMs_ || clock_.nowMs() - *rigUnheldSinceMs_ < kUnheldRigCheckMs)
        return;
    const int channel = rig_.channel();
    endRigCheck();
    watchRigCheck();
    emit rigCheckEnded(QStringLiteral("The rig check of channel %1 ended by itself: no remote had held it for %2 "
                                      "minutes. The show's levels are back on stage.")
                           .arg(channel)
                           .arg(kUnheldRigCheckMs / 60000));
}

void WebRemote::received(int id, const QByteArray& message)
{
    noteRefused();
    closeSilent();
    hub_.setChannelCount(console_.numChannels());
    const QString codeBefore = hub_.pairing().code();
    const int wrongBefore = hub_.pairing().wrongCodes();
    const WebRemoteHub::Reply reply = hub_.received(id, message);
    if (reply.admitted)
        server_.setAdmitted(id, true);
    for (const QByteArray& out : reply.messages)
        server_.send(id, out);
    closeDismissed(reply.forgotten);
    if (hub_.pairing().code() != codeBefore || !reply.forgotten.empty())
        emit pairingChanged();
    if (hub_.pairing().wrongCodes() != wrongBefore)
        emit wrongCodesChanged();
    if (reply.close) {
        server_.close(id);
        return;
    }
    if (reply.request) {
        speaking_ = id;
        carryOut(*reply.request);
        speaking_ = 0;
    }
    watchRigCheck();
    // A device just admitted waits for its first state.
    queueUpdate();
}

void WebRemote::carryOut(const WebRequest& request)
{
    switch (request.kind) {
    case WebRequest::Kind::Actions:
        runner_.run(request.actions);
        tellMastersSet(request.actions);
        break;
    case WebRequest::Kind::Rig:
        rig_.set(request.rigOn, request.rigChannel, request.rigLevel, console_.numChannels());
        rig_.setStartedBy(hub_.peerOf(speaking_));
        console_.updateLevels();
        break;
    case WebRequest::Kind::RigStep:
        rig_.step(request.step, console_.numChannels());
        rig_.setStartedBy(hub_.peerOf(speaking_));
        console_.updateLevels();
        break;
    case WebRequest::Kind::PlanLevel:
        // As the plan at the desk sets its selection: through the command line, whose selection it
        // becomes (so the next "@50" typed on the Command screen goes to it too).
        if (commands_.parser().selectChannels(request.channels))
            commands_.parser().setSelectionLevel(request.level);
        break;
    default:
        break;
    }
}

// The masters a command set go to the display line of the page that typed it, as the command
// window shows them.
void WebRemote::tellMastersSet(const RemoteActions& actions)
{
    const bool typed = std::any_of(actions.begin(), actions.end(),
                                   [](const RemoteAction& a) { return a.kind == RemoteAction::Kind::Command; });
    const QString& report = commands_.report();
    if (!typed || report.isEmpty() || speaking_ == 0)
        return;
    server_.send(speaking_, QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("message")},
                                                      {QStringLiteral("text"), report}})
                                .toJson(QJsonDocument::Compact));
}

// Many changes in one turn of the event loop (a mix, the run display, the time left) go out once,
// and no device is sent more than one update per kUpdateGapMs.
void WebRemote::queueUpdate()
{
    if (updateQueued_ || hub_.admittedCount() == 0)
        return;
    updateQueued_ = true;
    // The clock counts whole milliseconds: a gap it reads as kUpdateGapMs may be a fraction
    // shorter, so the next update waits for one more.
    const std::int64_t since = clock_.nowMs() - lastUpdateMs_;
    updateSoon_.start(since > kUpdateGapMs ? 0 : int(kUpdateGapMs + 1 - since));
}

void WebRemote::sendUpdates()
{
    updateQueued_ = false;
    lastUpdateMs_ = clock_.nowMs();
    if (hub_.admittedCount() == 0)
        return;
    for (const auto& [id, message] : hub_.updates(readState()))
        server_.send(id, message);
}

WebState WebRemote::readState() const
{
    const RemoteState r = reader_.read();
    WebState s;
    s.levels = r.live;
    // A show of Dimmers has no marks: nothing to build, compare or send on every update.
    if (!console_.channelKinds().allDimmers()) {
        const std::vector<QString> marks = console_.channelKinds().letterMarks();
        s.marks.assign(marks.begin() + 1, marks.end());
    }
    s.crossfader = r.crossfader;
    s.grandMaster = r.grandMaster;
    s.blackout = r.blackout;
    s.fading = r.fadeRunning;
    s.held = run_.fadeHeld();
    // The whole cue's progress: with split times, its longest part.
    if ((r.fadeRunning || (s.held && !run_.followPending())) && run_.fadeTimeMs() > 0) {
        const double leftMs = values::numericValue(r.fadeTimeLeft) * 1000.0;
        s.progress = std::clamp(int(std::lround(100.0 - leftMs * 100.0 / run_.fadeTimeMs())), 0, 100);
    }
    s.cueA = r.cueA;
    s.cueB = r.cueB;
    s.titleA = console_.sceneNameA.trimmed();
    s.titleB = console_.sceneNameB.trimmed();
    s.fadeTime = console_.fadeTimeText.trimmed();
    s.timeLeft = r.fadeTimeLeft;
    s.rigOn = rig_.on();
    s.rigChannel = rig_.channel();
    s.rigLevel = rig_.level();
    s.plan = plan_.geometry(console_.numChannels());
    s.picture = plan_.picture();
    return s;
}
