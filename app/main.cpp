#include "ConsoleProgram.h"
#include "ProgramArguments.h"
#include "SingleInstanceGuard.h"

#include "platform/QtSettingsStore.h"
#include "platform/SteadyClock.h"
#include "platform/UnixSignalWatcher.h"
#include "help/HelpPages.h"
#include "platform/gui/HelpWindowViewer.h"
#include "platform/gui/QtDialogService.h"
#include "platform/gui/QtPrinter.h"
#include "platform/devices/LibloOscServer.h"
#include "platform/devices/RtMidiPorts.h"

#include <QApplication>
#include <QIcon>
#include <csignal>

int main(int argc, char** argv)
{
    // --help, --version and a line that cannot be followed answer before anything else starts.
    const ProgramArguments arguments = ProgramArguments::parse(argc, argv);
    if (arguments.action() != ProgramArguments::Action::Run)
        return arguments.report();

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Lanternworks"));
    QApplication::setApplicationName(QStringLiteral("Lanternworks"));
    // The desktop entry and icon the package installs; the icon is also built in for a console
    // run from its build folder.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.lanternworks.Lanternworks"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.lanternworks.Lanternworks"),
                                                 QIcon(QStringLiteral(":/icons/lanternworks.png"))));

    // One console per settings store: a second start hands its show to the running one and ends.
    SingleInstanceGuard guard(SingleInstanceGuard::settingsFolder());
    const SingleInstanceGuard::Outcome outcome = guard.claimOrHandOver(arguments.show());
    if (outcome != SingleInstanceGuard::Outcome::First)
        return SingleInstanceGuard::report(outcome, arguments.show());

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
    RtMidiPorts midi;
    LibloOscServer osc;
    ConsoleProgram program(Platform{dialogs, settings, clock, help, printer, midi, osc});
    program.setFirstShow(arguments.show());
    QObject::connect(&guard, &SingleInstanceGuard::requested, &program, &ConsoleProgram::bringForward);

    QObject::connect(&signalWatcher, &UnixSignalWatcher::signalReceived, &program, &ConsoleProgram::terminate);
    QObject::connect(&program, &ConsoleProgram::ended, &app, [&] {
        settings.sync();
        QApplication::quit();
    });

    program.start();
    const int result = QApplication::exec();
    program.finish();
    settings.sync();
    return result;
}
