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

int main(int argc, char** argv) {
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

    // ---- Windows and commands of the other modules ------------------------------------------
    // Each window is registered by its name with a factory; the window set creates, shows, places
    // and closes it. Unregistered windows are left out and their stored places kept.
    //   windows.registerWindow(window_names::kOutputMonitor, [&] { return new OutputMonitorWindow(console);
    //   }); windows.registerWindow(window_names::kCueList, ...); windows.registerWindow(window_names::kPatch,
    //   ...); windows.registerWindow(window_names::kDevice, ...);
    //   windows.registerWindow(window_names::kRunConsole / kCommandLine / kSubmasters, ...);
    // The show commands of the menus:
    //   windows.menuHooks().openShow / saveShow / deleteCue / nameOfShow = ...;
    //   lifecycle.setShowOperations(loadShow, saveShow);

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
