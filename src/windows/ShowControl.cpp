#include "windows/ShowControl.h"

#include "engine/Console.h"
#include "platform/Clock.h"
#include "platform/MidiPorts.h"
#include "platform/OscServer.h"
#include "platform/SettingsStore.h"
#include "playback/RunConsole.h"

#include <QtGlobal>

namespace {

void writeLogLine(const QString& line) { qWarning("%s", qPrintable(line)); }

// The actions of a batch of messages, in the order they came.
template <typename Message, typename Decode>
RemoteActions actionsOf(const std::vector<Message>& batch, Decode decode)
{
    RemoteActions actions;
    for (const Message& message : batch) {
        const RemoteActions some = decode(message);
        actions.insert(actions.end(), some.begin(), some.end());
    }
    return actions;
}

} // namespace

ShowControl::ShowControl(Console& console, RunConsole& run, SubmasterBank& submasters, MidiPorts& midiPorts,
                         OscServer& oscServer, DialogService& dialogs, SettingsStore& store, const Clock& clock,
                         QObject* parent)
    : QObject(parent), console_(console), clock_(clock), midiPorts_(midiPorts), oscServer_(oscServer), store_(store),
      log_(clock, writeLogLine), commandTarget_(console, run, submasters), commands_(commandTarget_),
      runner_(console, run, submasters, commands_), reader_(console, run), midi_(clock, log_), osc_(log_, clock)
{

    // The ports call back on this thread; a wake-up takes one batch and, while more wait, queues the
    // next one behind whatever else the window thread has to do.
    midiPorts_.setArrivalHandler([this] { takeMidi(); });
    oscServer_.setArrivalHandler([this] { takeOsc(); });

    connect(&console, &Console::levelsUpdated, this, &ShowControl::queueFeedback);
    connect(&console, &Console::runDisplayChanged, this, &ShowControl::queueFeedback);
    connect(&console, &Console::faderChanged, this, &ShowControl::queueFeedback);
    connect(&console, &Console::channelCountChanged, this, [this] {
        midi_.configure(currentSettings(), console_.numChannels());
        osc_.setChannelCount(console_.numChannels());
        queueFeedback();
    });
    connect(&run, &RunConsole::timeTextChanged, this, &ShowControl::queueFeedback);
    // What is learnt is kept at once: it is the operator's work, and the dialog's Cancel is for the
    // other fields.
    connect(&midi_, &MidiControl::learnt, this, [this] {
        keepLearntMap();
        emit learnt();
    });

    // Feedback held back while the operator moves a control, or left over from a flood, goes out
    // on a later call.
    feedbackTimer_.setSingleShot(true);
    feedbackTimer_.setInterval(kFeedbackIntervalMs);
    connect(&feedbackTimer_, &QTimer::timeout, this, &ShowControl::sendFeedback);
    // A timer event, not a queued call: the output tick wakes for queued calls (remote messages
    // arrive as those), and a mix of its own would then wake it again through the feedback.
    feedbackSoon_.setSingleShot(true);
    connect(&feedbackSoon_, &QTimer::timeout, this, &ShowControl::sendFeedback);

    osc_.setChannelCount(console.numChannels());
    followSubmasterCount();
    midi_.configure(settings_, console.numChannels());
}

// The count of submasters in use changes with a show or the operator's choice in the submaster
// window; the ranges follow it before messages are read.
void ShowControl::followSubmasterCount()
{
    midi_.setSubmasterCount(console_.numSubmasters);
    osc_.setSubmasterCount(console_.numSubmasters);
}

ShowControl::~ShowControl()
{
    stop();
    midiPorts_.setArrivalHandler({});
    oscServer_.setArrivalHandler({});
}

QStringList ShowControl::startFromSettings() { return open(ShowControlSettings::read(store_)); }

void ShowControl::clearBinding(int row)
{
    midi_.clearBinding(row);
    keepLearntMap();
}

void ShowControl::keepLearntMap()
{
    settings_.midiMap = midi_.mapText();
    settings_.write(store_);
}

QStringList ShowControl::apply(const ShowControlSettings& settings)
{
    settings.write(store_);
    return open(settings);
}

QStringList ShowControl::open(const ShowControlSettings& settings)
{
    QStringList problems;
    settings_ = settings;
    midi_.configure(settings_, console_.numChannels());

    QString error;
    midiPorts_.closeInput();
    midi_.resetStream();
    if (!settings_.midiInputPort.isEmpty() && !midiPorts_.openInput(settings_.midiInputPort, error))
        problems << error;
    midiPorts_.closeOutput();
    if (!settings_.midiOutputPort.isEmpty()) {
        if (midiPorts_.openOutput(settings_.midiOutputPort, error))
            midi_.resendAll();
        else
            problems << error;
    }

    oscServer_.stop();
    osc_.dropClients();
    if (settings_.oscEnabled &&
        !oscServer_.start(std::uint16_t(settings_.oscPort), settings_.oscAllowNetwork, settings_.oscAllowedSenders, error))
        problems << error;

    updateFeedbackTimer();
    queueFeedback();
    return problems;
}

ShowControlSettings ShowControl::currentSettings() const
{
    ShowControlSettings s = settings_;
    s.midiMap = midi_.mapText();
    return s;
}

void ShowControl::showLoaded()
{
    followSubmasterCount();
    midi_.resendAll();
    queueFeedback();
}

void ShowControl::stop()
{
    feedbackTimer_.stop();
    midiPorts_.closeInput();
    midiPorts_.closeOutput();
    oscServer_.stop();
}

// One wake-up takes one batch from a port; its actions run in order with one mixer run at the end.
// While more wait, the next batch is queued behind whatever else the window thread has to do.
void ShowControl::takeMidi()
{
    followSubmasterCount();
    bool more = false;
    runner_.run(actionsOf(midiPorts_.takeReceived(kMessagesPerWakeup, more),
                          [this](const QByteArray& bytes) { return midi_.receive(bytes); }));
    noteDropped(midiPorts_.takeDropped());
    if (more)
        QTimer::singleShot(0, this, &ShowControl::takeMidi);
}

void ShowControl::takeOsc()
{
    followSubmasterCount();
    bool more = false;
    runner_.run(actionsOf(oscServer_.takeReceived(kMessagesPerWakeup, more),
                          [this](const OscMessage& message) { return osc_.receive(message); }));
    noteDropped(oscServer_.takeDropped());
    if (more)
        QTimer::singleShot(0, this, &ShowControl::takeOsc);
    // A subscription starts or ends the feedback timer; a new subscriber waits for its first state.
    updateFeedbackTimer();
    queueFeedback();
}

void ShowControl::noteDropped(std::size_t dropped)
{
    if (dropped > 0)
        log_.ignored(QStringLiteral("messages the console did not take (a flood beyond its queue or a sender's "
                                    "rate, a sender not allowed, or no OSC at all)"),
                     int(dropped));
}

// Feedback is sent only while someone reads it: a MIDI feedback port, or an OSC client that
// subscribed. OSC that only listens costs nothing between messages.
bool ShowControl::feedbackReaders() const
{
    return midiPorts_.outputOpen() || oscFeedbackReaders();
}

bool ShowControl::oscFeedbackReaders() const { return oscServer_.running() && osc_.clientCount() > 0; }

// Nobody reads any more: a pending follow-up has no one to go to.
void ShowControl::updateFeedbackTimer()
{
    if (!feedbackReaders())
        feedbackTimer_.stop();
}

// Many changes in one turn of the event loop (a mix, its readouts, the run display) are sent once.
void ShowControl::queueFeedback()
{
    if (feedbackQueued_ || !feedbackReaders())
        return;
    feedbackQueued_ = true;
    const std::int64_t since = clock_.nowMs() - lastFeedbackMs_;
    feedbackSoon_.start(since >= kFeedbackMinGapMs ? 0 : int(kFeedbackMinGapMs - since));
}

void ShowControl::sendFeedback()
{
    feedbackQueued_ = false;
    lastFeedbackMs_ = clock_.nowMs();
    const bool midiOut = midiPorts_.outputOpen();
    const bool oscOn = oscFeedbackReaders();
    if (!midiOut && !oscOn)
        return;
    const RemoteState state = reader_.read();
    if (midiOut)
        for (const QByteArray& message : midi_.feedback(state))
            midiPorts_.send(message);
    if (oscOn)
        oscServer_.sendAll(osc_.feedback(state));
    // What could not go out yet goes on a later call; with nothing left, nothing wakes the
    // program until the console changes again.
    if ((midiOut && midi_.feedbackHeld()) || (oscOn && osc_.feedbackPending()))
        feedbackTimer_.start();
}
