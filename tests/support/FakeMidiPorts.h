#pragma once

#include "platform/BoundedInbox.h"
#include "platform/MidiPorts.h"

// MIDI ports in memory: the test names the ports there are, delivers bytes as the MIDI system
// would, and reads what the console sent.
class FakeMidiPorts : public MidiPorts {
public:
    QStringList inputs{QStringLiteral("Fader Box:0")};
    QStringList outputs{QStringLiteral("Fader Box:0")};
    QString openInputName, openOutputName;
    std::vector<QByteArray> sent;

    QStringList inputNames() const override { return inputs; }
    QStringList outputNames() const override { return outputs; }
    bool openInput(const QString& name, QString& error) override
    {
        if (!inputs.contains(name)) {
            error = QStringLiteral("There is no MIDI input \"%1\".").arg(name);
            return false;
        }
        openInputName = name;
        return true;
    }
    void closeInput() override { openInputName.clear(); }
    bool openOutput(const QString& name, QString& error) override
    {
        if (!outputs.contains(name)) {
            error = QStringLiteral("There is no MIDI output \"%1\".").arg(name);
            return false;
        }
        openOutputName = name;
        return true;
    }
    void closeOutput() override { openOutputName.clear(); }
    bool outputOpen() const override { return !openOutputName.isEmpty(); }
    void send(const QByteArray& message) override
    {
        if (outputOpen())
            sent.push_back(message);
    }
    std::vector<QByteArray> takeReceived(std::size_t limit, bool& more) override { return inbox_.take(limit, more); }
    std::size_t takeDropped() override { return inbox_.takeDropped(); }
    void setArrivalHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

    // Bytes from the open input, as the MIDI thread would queue them; the handler is called at once.
    void deliver(const QByteArray& bytes)
    {
        if (openInputName.isEmpty())
            return;
        if (inbox_.push(bytes) && handler_)
            handler_();
    }

private:
    BoundedInbox<QByteArray> inbox_{4096};
    std::function<void()> handler_;
};
