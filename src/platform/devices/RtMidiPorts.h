#pragma once

#include "platform/MidiPorts.h"

#include <memory>

class RtMidiIn;
class RtMidiOut;

// MidiPorts on RtMidi through the ALSA sequencer. Bytes arrive on RtMidi's thread and wait in a
// bounded inbox; the arrival handler runs on the thread that built this object, once per burst.
// Nothing here throws: where there is no MIDI system (no /dev/snd/seq, as on build machines and
// in containers) the port lists are empty and opening a port fails with a text saying why.
class RtMidiPorts : public MidiPorts {
public:
    static constexpr std::size_t kInboxCapacity = 4096;
    // A chunk bigger than this (a runaway SysEx) is dropped before it reaches the inbox.
    static constexpr std::size_t kMaxChunkBytes = 64 * 1024;

    // `sequencerDevice`: the ALSA sequencer's device; where it is missing there is no MIDI system
    // and RtMidi is not even asked (it would print its complaints to the terminal).
    explicit RtMidiPorts(const QString& sequencerDevice = QStringLiteral("/dev/snd/seq"));
    ~RtMidiPorts() override;

    QStringList inputNames() const override;
    QStringList outputNames() const override;
    bool openInput(const QString& name, QString& error) override;
    void closeInput() override;
    bool openOutput(const QString& name, QString& error) override;
    void closeOutput() override;
    bool outputOpen() const override;
    void send(const QByteArray& message) override;
    std::vector<QByteArray> takeReceived(std::size_t limit, bool& more) override;
    std::size_t takeDropped() override;
    void setArrivalHandler(std::function<void()> handler) override;

    // Internal: the part RtMidi's threads touch (the inbox, the wake-up, the last error).
    struct Receiver;

private:
    bool ensureInput(QString& error) const;
    bool ensureOutput(QString& error) const;

    QString sequencerDevice_;
    std::unique_ptr<Receiver> receiver_; // declared first: outlives the RtMidi objects using it
    mutable std::unique_ptr<RtMidiIn> in_;
    mutable std::unique_ptr<RtMidiOut> out_;
};
