#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

// The computer's MIDI ports: one input the console listens to and one output for feedback to
// motorised faders and lit keys. Bytes arrive on the MIDI library's thread; the adapter keeps them
// in a bounded inbox and calls the arrival handler on the thread that owns it (the window thread).
class MidiPorts {
public:
    virtual ~MidiPorts() = default;

    // Port names as the MIDI system lists them; empty where there is no MIDI system.
    virtual QStringList inputNames() const = 0;
    virtual QStringList outputNames() const = 0;

    // Opens the named port, closing the one open before. False with `error` set when it cannot
    // (no MIDI system, no such port, refused).
    virtual bool openInput(const QString& name, QString& error) = 0;
    virtual void closeInput() = 0;
    virtual bool openOutput(const QString& name, QString& error) = 0;
    virtual void closeOutput() = 0;
    virtual bool outputOpen() const = 0;

    // One complete MIDI message (or SysEx) to the output; nothing when no output is open.
    virtual void send(const QByteArray& message) = 0;

    // Bytes received, oldest first, at most `limit` chunks; `more` tells whether some remain.
    // A chunk is what the MIDI system delivered at once (one message or part of a stream).
    virtual std::vector<QByteArray> takeReceived(std::size_t limit, bool& more) = 0;
    // Chunks dropped because the inbox was full, since the last call.
    virtual std::size_t takeDropped() = 0;
    // Called on the owner's thread when bytes are waiting.
    virtual void setArrivalHandler(std::function<void()> handler) = 0;
};
