#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <memory>

class Console;
class WindowSet;

// The whole console as the program runs it: the store, the output devices, the show and patch
// commands, the windows and their wiring, on the platform services it is given. main() gives it
// the real services; an end-to-end test can build the very same console in its own process.
class ConsoleProgram : public QObject {
    Q_OBJECT
public:
    explicit ConsoleProgram(Platform platform, QObject* parent = nullptr);
    ~ConsoleProgram() override;

    // Opens the faders window from inside the event loop, so that messages shown during start-up
    // run as nested loops of it and a close request can wait for them.
    void start();
    // The show named on the command line, opened by start() instead of the last show.
    void setFirstShow(const QString& path);
    // Another start of the program asked for this console: its window comes to the front and, when
    // a show is named, that show is opened as File > Open Show opens one (asking first about
    // unsaved changes). Waits while a question or dialog is open, so as not to cut into it.
    void bringForward(const QString& show);
    // Ends the console without asking anything (a termination signal): show and patch changes not
    // saved yet are kept in recovery copies, offered at the next start, and the terminal says where.
    void terminate();
    // Stops the output tick and deletes the windows closed at shut-down while what they show still
    // exists. Called once the event loop has ended.
    void finish();

    Console& console();
    WindowSet& windows();

signals:
    // The faders window closed and was not opened again.
    void ended();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
