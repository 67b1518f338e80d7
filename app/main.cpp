#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ShowCommands.h"
#include "output/ArtNetOutput.h"
#include "output/DeviceDialog.h"
#include "output/DeviceDialogLogic.h"
#include "output/OpenDmxDriver.h"
#include "output/OutputDispatch.h"
#include "output/UsbProDevice.h"
#include "output/UsbProDriver.h"
#include "patch/PatchWindow.h"
#include "patch/SoftPatch.h"
#include "platform/SteadyMicroTimer.h"
#include "playback/CueListController.h"
#include "playback/CueListWindow.h"
#include "platform/devices/LibFtdiDevice.h"
#include "platform/devices/QtUdpSocket.h"
#include "platform/QtSettingsStore.h"
#include "platform/SteadyClock.h"
#include "platform/UnixSignalWatcher.h"
#include "help/HelpPages.h"
#include "platform/gui/HelpWindowViewer.h"
#include "platform/gui/QtPrinter.h"
#include "platform/gui/QtDialogService.h"
#include "windows/MonitorOutputView.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>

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
    HelpWindowViewer help(help_pages::folder());
    QtPrinter printer;
    const Platform platform{dialogs, settings, clock, help, printer};

    Console console;
    OutputDispatch output(console);
    console.setOutputRouting(&output);

    WindowSet windows(console, platform);
    MonitorOutputView monitorView(windows);

    // ---- Output devices -------------------------------------------------------------------------
    UsbProDevice usbPro(output, console, monitorView, dialogs, clock); // registers "DMXUSBpro"
    LibFtdiDevice ftdi;
    // The Open DMX USB never takes the serial adapter the DMX USB Pro driver has open.
    ftdi.setSerialDeviceInUse([&] { return usbPro.driver().serialDeviceInUse(); });
    SteadyMicroTimer microTimer;
    OpenDmxDriver openDmx(console, ftdi, dialogs, clock, microTimer);
    openDmx.setDeviceOutputView(&monitorView);
    output.registerDriver(QString::fromLatin1(kOpenDmxUsb), &openDmx);
    QtUdpSocket artSocket; // before the Art-Net module, which unhooks it when it goes
    ArtNetOutput artnet(console, artSocket, dialogs);
    output.setAfterTick([&] { artnet.runOutputTick(); });
    DeviceDialogLogic deviceLogic(console, output, usbPro.driver(), dialogs, &artnet);

    // ---- Show and patch ---------------------------------------------------------------------------
    SoftPatch softPatch(console, dialogs);
    ShowCommands shows(console, dialogs);
    shows.setPatchLoader([&](const QString& path) { softPatch.loadPatch(path); });

    ConsoleLifecycle lifecycle(console, platform, output, windows);
    lifecycle.setShowOperations([&](const QString& path) { shows.loadShow(path); }, [&] { shows.saveShow(); });
    lifecycle.setPatchResetHook([&] { softPatch.resetToOneToOne(); });
    lifecycle.setArtNetChoiceHook([&] { artnet.applyArtNetChoice(); });
    windows.setLifecycle(&lifecycle);

    // ---- Windows and menu commands ----------------------------------------------------------------
    using namespace window_names;
    windows.registerWindow(QString::fromLatin1(kOutputMonitor), [&] { return new OutputMonitorWindow(console); });
    windows.registerWindow(QString::fromLatin1(kCueList), [&] {
        return new CueListWindow(console, shows, platform,
                                 CueListController::Hooks{[&] { lifecycle.exitConsole(); },
                                                          [&] { windows.arrangeAllWindows(); }});
    });
    windows.registerWindow(QString::fromLatin1(kPatch), [&] { return new PatchWindow(softPatch, console, platform); });
    windows.registerWindow(QString::fromLatin1(kDevice),
                           [&] { return new DeviceDialog(deviceLogic, windows.fadersWindow()); });
    MenuHooks& menu = windows.menuHooks();
    menu.openShow = [&] { shows.openShow(); };
    menu.saveShow = [&] { shows.saveShow(); };
    menu.nameOfShow = [&] { shows.nameOfShow(); };
    menu.deleteCue = [&] { console.cueTable().deleteCue(dialogs); };

    // A signal ends the console without asking anything; changes not saved yet go to a copy.
    QObject::connect(&signalWatcher, &UnixSignalWatcher::signalReceived, &windows, [&] {
        if (console.showChanged) {
            const QString copy = shows.saveRecoveryCopy();
            std::fprintf(stderr, "Lanternworks: %s\n",
                         copy.isEmpty() ? "the show's unsaved changes could not be written anywhere"
                                        : qPrintable("unsaved show changes kept in " + copy));
        }
        windows.requestClose();
    });
    QObject::connect(&windows, &WindowSet::consoleEnded, &app, [&] {
        settings.sync();
        QApplication::quit();
    });

    // Opened from inside the event loop, so that messages shown during start-up run as nested
    // loops of it and a close request can wait for them.
    QTimer::singleShot(0, &windows, &WindowSet::openFadersWindow);
    const int result = QApplication::exec();
    output.stopOutputTick();
    // Windows closed at shut-down are deleted later; delete them while what they show still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settings.sync();
    return result;
}
