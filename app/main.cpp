#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "output/OutputDispatch.h"
#include "platform/QtSettingsStore.h"
#include "platform/SteadyClock.h"
#include "platform/UnixSignalWatcher.h"
#include "platform/gui/LocalHelpViewer.h"
#include "platform/gui/QtDialogService.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <QTimer>
#include <csignal>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lanternworks"));
    QApplication::setApplicationName(QStringLiteral("Lanternworks"));
    // The console ends when the faders window closes for good; a change of the channel count
    // closes it and opens it again, which must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // Ctrl+C and a termination request close the faders window as its close box does, so the
    // settings are written.
    UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});

    QtDialogService dialogs;
    QtSettingsStore settings;
    SteadyClock clock;
    LocalHelpViewer help;
    const Platform platform{dialogs, settings, clock, help};

    Console console;
    OutputDispatch output(console);
    console.setOutputRouting(&output);

    WindowSet windows(console, platform);
    ConsoleLifecycle lifecycle(console, platform, output, windows);
    windows.setLifecycle(&lifecycle);

    QObject::connect(&signalWatcher, &UnixSignalWatcher::signalReceived, &windows, &WindowSet::requestClose);
    QObject::connect(&windows, &WindowSet::consoleEnded, &app, [&] {
        settings.sync();
        QApplication::quit();
    });

    // Opened from inside the event loop, so that messages shown during start-up run as nested
    // loops of it and a close request can wait for them.
    QTimer::singleShot(0, &windows, &WindowSet::openFadersWindow);
    const int result = QApplication::exec();
    output.stopOutputTick();
    settings.sync();
    return result;
}
