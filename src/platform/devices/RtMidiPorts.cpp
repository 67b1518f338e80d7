#include "platform/devices/RtMidiPorts.h"

#include "platform/BoundedInbox.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <RtMidi.h>
#include <atomic>
#include <mutex>

namespace {

const char* const kClientName = "Lanternworks";

// ALSA lists a port as "Client:Port 20:0"; the numbers may differ after the device is plugged in
// again, so a saved name still finds its port without them.
QString withoutAddress(const QString& name)
{
    static const QRegularExpression address(QStringLiteral("\\s+\\d+:\\d+$"));
    return QString(name).remove(address);
}

bool isOurs(const QString& name)
{
    return name.startsWith(QLatin1String(kClientName) + QLatin1Char(':'));
}

template <typename Api> QStringList portNames(Api& api)
{
    QStringList names;
    try {
        const unsigned count = api.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(api.getPortName(i));
            if (!name.isEmpty() && !isOurs(name))
                names << name;
        }
    } catch (const RtMidiError&) {
        return {};
    }
    return names;
}

template <typename Api> int portIndex(Api& api, const QString& wanted)
{
    try {
        const unsigned count = api.getPortCount();
        int loose = -1;
        for (unsigned i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(api.getPortName(i));
            if (name == wanted)
                return int(i);
            if (loose < 0 && !isOurs(name) && withoutAddress(name) == withoutAddress(wanted))
                loose = int(i);
        }
        return loose;
    } catch (const RtMidiError&) {
        return -1;
    }
}

} // namespace

struct RtMidiPorts::Receiver {
    BoundedInbox<QByteArray> inbox{kInboxCapacity};
    std::atomic<std::size_t> oversized{0};
    QObject wakeContext; // lives on the owner's thread: queued wake-ups run there
    std::function<void()> arrival;
    std::mutex errorMutex;
    std::string lastError;

    void setError(const std::string& text)
    {
        const std::lock_guard lock(errorMutex);
        lastError = text;
    }

    std::string takeError()
    {
        const std::lock_guard lock(errorMutex);
        return std::exchange(lastError, {});
    }
};

namespace {

// RtMidi's input thread.
void received(double, std::vector<unsigned char>* message, void* userData)
{
    if (!message || message->empty())
        return;
    auto* receiver = static_cast<RtMidiPorts::Receiver*>(userData);
    if (message->size() > RtMidiPorts::kMaxChunkBytes) {
        ++receiver->oversized;
        return;
    }
    QByteArray chunk(reinterpret_cast<const char*>(message->data()), qsizetype(message->size()));
    if (receiver->inbox.push(std::move(chunk))) {
        QMetaObject::invokeMethod(
            &receiver->wakeContext,
            [receiver] {
                if (receiver->arrival)
                    receiver->arrival();
            },
            Qt::QueuedConnection);
    }
}

// Any thread RtMidi reports from. With this set RtMidi neither prints nor throws; the caller
// looks at the text after each call.
void failed(RtMidiError::Type type, const std::string& text, void* userData)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    static_cast<RtMidiPorts::Receiver*>(userData)->setError(text);
}

} // namespace

namespace {

// Makes the RtMidi object of one direction, or says why there is none.
template <typename Api>
std::unique_ptr<Api> created(const QString& sequencerDevice, RtMidiPorts::Receiver& receiver, QString& error)
{
    if (!QFile::exists(sequencerDevice)) {
        error = QStringLiteral("No MIDI system: the ALSA sequencer (%1) is not available on this computer.")
                    .arg(sequencerDevice);
        return nullptr;
    }
    try {
        auto api = std::make_unique<Api>(RtMidi::LINUX_ALSA, kClientName);
        api->setErrorCallback(&failed, &receiver);
        return api;
    } catch (const RtMidiError& e) {
        error =
            QStringLiteral("The MIDI system could not be opened: ") + QString::fromStdString(e.getMessage());
        return nullptr;
    }
}

template <typename Api>
bool openNamed(Api& api, RtMidiPorts::Receiver& receiver, const QString& name, const QString& direction,
               QString& error)
{
    const int index = portIndex(api, name);
    if (index < 0) {
        error = QStringLiteral("There is no MIDI %1 port \"%2\".").arg(direction, name);
        return false;
    }
    receiver.takeError();
    try {
        api.openPort(unsigned(index), std::string(kClientName) + ' ' + direction.toStdString());
    } catch (const RtMidiError& e) {
        receiver.setError(e.getMessage());
    }
    const std::string failure = receiver.takeError();
    if (failure.empty() && api.isPortOpen())
        return true;
    error = QStringLiteral("The MIDI %1 port \"%2\" could not be opened: %3")
                .arg(direction, name, QString::fromStdString(failure));
    return false;
}

template <typename Api> void closed(Api* api)
{
    if (!api)
        return;
    try {
        api->closePort();
    } catch (const RtMidiError&) {
    }
}

} // namespace

RtMidiPorts::RtMidiPorts(const QString& sequencerDevice)
    : sequencerDevice_(sequencerDevice), receiver_(std::make_unique<Receiver>())
{
}

RtMidiPorts::~RtMidiPorts()
{
    closeInput(); // stops RtMidi's input thread before the receiver goes
    closeOutput();
}

bool RtMidiPorts::ensureInput(QString& error) const
{
    if (in_)
        return true;
    in_ = created<RtMidiIn>(sequencerDevice_, *receiver_, error);
    if (!in_)
        return false;
    in_->setCallback(&received, receiver_.get());
    // SysEx carries MIDI Show Control; clock and active sensing would only flood the inbox.
    in_->ignoreTypes(false, true, true);
    return true;
}

bool RtMidiPorts::ensureOutput(QString& error) const
{
    if (!out_)
        out_ = created<RtMidiOut>(sequencerDevice_, *receiver_, error);
    return out_ != nullptr;
}

QStringList RtMidiPorts::inputNames() const
{
    QString error;
    return ensureInput(error) ? portNames(*in_) : QStringList();
}

QStringList RtMidiPorts::outputNames() const
{
    QString error;
    return ensureOutput(error) ? portNames(*out_) : QStringList();
}

bool RtMidiPorts::openInput(const QString& name, QString& error)
{
    closeInput();
    if (!ensureInput(error))
        return false;
    if (openNamed(*in_, *receiver_, name, QStringLiteral("input"), error))
        return true;
    closeInput();
    return false;
}

void RtMidiPorts::closeInput()
{
    closed(in_.get());
}

bool RtMidiPorts::openOutput(const QString& name, QString& error)
{
    closeOutput();
    if (!ensureOutput(error))
        return false;
    if (openNamed(*out_, *receiver_, name, QStringLiteral("output"), error))
        return true;
    closeOutput();
    return false;
}

void RtMidiPorts::closeOutput()
{
    closed(out_.get());
}

bool RtMidiPorts::outputOpen() const
{
    return out_ && out_->isPortOpen();
}

void RtMidiPorts::send(const QByteArray& message)
{
    if (message.isEmpty() || !outputOpen())
        return;
    try {
        out_->sendMessage(reinterpret_cast<const unsigned char*>(message.constData()),
                          std::size_t(message.size()));
    } catch (const RtMidiError&) {
        // A device unplugged mid-show: feedback is lost, the console goes on.
    }
}

std::vector<QByteArray> RtMidiPorts::takeReceived(std::size_t limit, bool& more)
{
    return receiver_->inbox.take(limit, more);
}

std::size_t RtMidiPorts::takeDropped()
{
    return receiver_->inbox.takeDropped() + receiver_->oversized.exchange(0);
}

void RtMidiPorts::setArrivalHandler(std::function<void()> handler)
{
    receiver_->arrival = std::move(handler);
}
