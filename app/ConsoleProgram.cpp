#include "ConsoleProgram.h"

#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/DemoShow.h"
#include "engine/RecoveryWriter.h"
#include "engine/RollingBackups.h"
#include "engine/ShowCommands.h"
#include "engine/StartupRecovery.h"
#include "engine/StartupSettings.h"
#include "engine/StateFolder.h"
#include "output/ArtNetOutput.h"
#include "output/DeviceDialog.h"
#include "output/DeviceDialogLogic.h"
#include "output/DeviceMessages.h"
#include "output/DmxTimingSettings.h"
#include "output/FrameSinkList.h"
#include "output/OpenDmxDriver.h"
#include "output/OlaOutput.h"
#include "output/OutputDispatch.h"
#include "output/SacnOutput.h"
#include "output/UsbProDevice.h"
#include "output/UsbProDriver.h"
#include "patch/PatchWindow.h"
#include "patch/SoftPatch.h"
#include "platform/DialogService.h"
#include "platform/SettingsStore.h"
#include "platform/gui/ColourScheme.h"
#include "plan/PlanWindow.h"
#include "command/CommandLine.h"
#include "platform/SteadyMicroTimer.h"
#include "platform/devices/LibFtdiDevice.h"
#include "platform/devices/LibOlaLink.h"
#include "platform/devices/QtUdpSocket.h"
#include "platform/web/QtWebRemoteServer.h"
#include "playback/CueListController.h"
#include "playback/CueListWindow.h"
#include "playback/RunConsole.h"
#include "playback/RunConsoleWindow.h"
#include "submasters/SubmasterBank.h"
#include "submasters/SubmasterWindow.h"
#include "command/CommandWindow.h"
#include "webremote/WebPage.h"
#include "windows/ConsoleCommandTarget.h"
#include "windows/FadersWindow.h"
#include "windows/MonitorOutputView.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/ShowControl.h"
#include "windows/ShowControlDialog.h"
#include "windows/WebRemote.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {
// How often a request from another start looks again whether the dialog in its way has closed.
constexpr int kBringForwardRetryMs = 200;

// "BackupCount": how many replaced versions of each show and patch file are kept (0: none).
int backupCount(const SettingsStore& settings)
{
    bool ok = false;
    const int count = settings.read(QStringLiteral("BackupCount"), QString()).trimmed().toInt(&ok);
    return ok ? std::clamp(count, 0, 1000) : RollingBackups::kDefaultCount;
}

} // namespace

// Members in construction order: each part is built after what it uses and goes before it.
struct ConsoleProgram::Parts {
    explicit Parts(Platform p)
        : platform(p), deviceMessages(platform.dialogs), output(console), runConsole(console, platform.clock, platform.dialogs),
          submasters(console, platform.dialogs),
          commandTarget(console, runConsole, submasters),
          showControl(console, runConsole, submasters, platform.midi, platform.osc, platform.dialogs,
                      platform.settings, platform.clock),
          webServer(web_page::folder()),
          webRemote(console, runConsole, submasters, platform.settings, platform.clock, webServer),
          windows(console, platform),
          monitorView(windows),
          usbPro(output, console, monitorView, deviceMessages, platform.clock),
          openDmx(ftdi, deviceMessages, platform.clock, microTimer),
          artnet(console, artSocket, platform.dialogs, platform.clock),
          sacn(sacnSocket, platform.dialogs, platform.clock, platform.settings),
          ola(olaLink, deviceMessages, platform.settings),
          deviceLogic(console, output, usbPro.driver(), platform.dialogs, &artnet),
          softPatch(console, platform.dialogs), shows(console, platform.dialogs),
          lifecycle(console, platform, output, windows),
          backups(state_folder::backups(), backupCount(platform.settings)),
          recovery(console, state_folder::recovery(),
                   RecoveryWriter::Sources{[this] { return softPatch.fileBytes(); },
                                           [this] {
                                               return console.patchFile.isEmpty()
                                                          ? QString()
                                                          : ShowCommands::patchPathFor(console.currentShow,
                                                                                       console.patchFile);
                                           },
                                           // a copy keeps the date the show was last saved, so a
                                           // restored show reads as it did
                                           [this] { return console.showDate; }}),
          startupRecovery(state_folder::recovery(), backups, platform.dialogs,
                          StartupRecovery::Hooks{[this](const QString& copy, const QString& show) {
                                                     return shows.restoreShow(copy, show);
                                                 },
                                                 [this](const QString& copy, const QString& patchFile) {
                                                     return softPatch.restorePatch(copy, patchFile);
                                                 }})
    {
    }

    Platform platform;
    DeviceMessages deviceMessages; // what the drivers say: said once, not again at each rebuild
    Console console;
    OutputDispatch output;
    RunConsole runConsole;    // before the window set: its windows forward to it until they go
    SubmasterBank submasters; // likewise for the submaster windows
    ConsoleCommandTarget commandTarget; // and the command windows
    ShowControl showControl; // MIDI and OSC act through the same parts; its dialog is a window
    QtWebRemoteServer webServer; // before the web remote, which stops it when it goes
    WebRemote webRemote;
    WindowSet windows;
    MonitorOutputView monitorView;
    UsbProDevice usbPro; // registers "DMXUSBpro"
    LibFtdiDevice ftdi;
    SteadyMicroTimer microTimer;
    OpenDmxDriver openDmx;
    QtUdpSocket artSocket; // before the Art-Net module, which unhooks it when it goes
    ArtNetOutput artnet;
    QtUdpSocket sacnSocket; // before the sACN output, whose last packets end the stream
    SacnOutput sacn;
    LibOlaLink olaLink; // before the OLA output, whose thread uses it until it goes
    OlaOutput ola;
    FrameSinkList networkOutputs; // Art-Net and sACN, beside the selected device
    DeviceDialogLogic deviceLogic;
    SoftPatch softPatch;
    ShowCommands shows;
    ConsoleLifecycle lifecycle;
    RollingBackups backups;
    RecoveryWriter recovery;
    StartupRecovery startupRecovery;
    bool keepRecoveryCopies = false; // the console ends on a signal: its copies wait for the next start
};

ConsoleProgram::ConsoleProgram(Platform platform, QObject* parent)
    : QObject(parent), parts_(std::make_unique<Parts>(platform))
{
    Parts& p = *parts_;
    Console& console = p.console;
    DialogService& dialogs = p.platform.dialogs;
    console.setOutputRouting(&p.output);

    // ---- Output devices -------------------------------------------------------------------------
    // The Open DMX USB never takes the serial adapter the DMX USB Pro driver has open.
    p.ftdi.setSerialDeviceInUse([&p] { return p.usbPro.driver().serialDeviceInUse(); });
    p.openDmx.setDeviceOutputView(&p.monitorView);
    p.openDmx.setTiming(dmx_timing_settings::read(p.platform.settings));
    p.openDmx.setRealTimeOutput(true);
    p.output.registerDriver(QString::fromLatin1(kOpenDmxUsb), &p.openDmx);
    p.networkOutputs.add(&p.artnet);
    p.networkOutputs.add(&p.sacn);
    p.output.setTickSink(&p.networkOutputs);
    p.deviceLogic.setSacnControl(&p.sacn);
    p.output.registerDriver(QString::fromLatin1(kOlaDaemon), &p.ola);
    p.deviceLogic.setOlaOutput(&p.ola);
    p.deviceLogic.setOpenDmxTest([&p] { return p.openDmx.testDevice(); });

    // ---- Show and patch ---------------------------------------------------------------------------
    // A first start without a show at the default path opens the installed demo show, as a
    // template its user saves under a name of their own.
    const QString demo = demo_show::installedPath();
    p.lifecycle.setDemoShow(demo);
    p.shows.setTemplateShow(demo);
    p.shows.setPatchLoader([&p](const QString& path) { p.softPatch.loadPatch(path); });
    p.shows.setShowLoadedHook([&p] { p.showControl.showLoaded(); });
    p.lifecycle.setShowOperations([&p](const QString& path) { p.shows.loadShow(path); },
                                  [&p] { p.shows.saveShow(); });
    p.lifecycle.setPatchSave([&p] { p.softPatch.savePatch(); });
    // The question about a console that did not close properly comes over the faders window, with
    // no show loaded and no device open yet.
    connect(&p.webRemote, &WebRemote::rigCheckEnded, this, [&dialogs](const QString& text) { dialogs.message(text); });
    p.lifecycle.setRecovery(
        [&p] {
            if (!p.startupRecovery.hasLeftovers())
                return false;
            if (QWidget* faders = p.windows.fadersWindow())
                faders->show();
            return p.startupRecovery.offer();
        },
        [&p] { p.startupRecovery.finish(); });
    p.shows.setCurrentShowHook(
        [&p](const QString& path) { startup_settings::writeCurrentShow(p.platform.settings, path); });
    p.lifecycle.setPatchResetHook([&p] { p.softPatch.resetToOneToOne(); });
    p.lifecycle.setArtNetChoiceHook([&p] { p.artnet.applyArtNetChoice(); });
    p.shows.setBackups(&p.backups);
    p.softPatch.setBackups(&p.backups);
    connect(&p.recovery, &RecoveryWriter::writeFailed, this, [&dialogs](const QString& reason) {
        dialogs.message(QStringLiteral("Recovery copies of the unsaved changes cannot be written: ") + reason);
    });
    p.windows.setLifecycle(&p.lifecycle);
    p.deviceMessages.setQuiet([&p] { return p.lifecycle.rebuilding(); });

    // ---- Windows and menu commands ----------------------------------------------------------------
    // The colours chosen last time, before the first window is made.
    colour_scheme::apply(colour_scheme::read(p.platform.settings));
    using namespace window_names;
    WindowSet& windows = p.windows;
    windows.registerWindow(QString::fromLatin1(kOutputMonitor), [&console] { return new OutputMonitorWindow(console); });
    windows.registerWindow(QString::fromLatin1(kRunConsole),
                           [&p] { return new RunConsoleWindow(p.runConsole, p.console); });
    windows.registerWindow(QString::fromLatin1(kCueList), [&p] {
        return new CueListWindow(p.console, p.shows, p.platform,
                                 CueListController::Hooks{[&p] { p.lifecycle.exitConsole(); },
                                                          [&p] { p.windows.arrangeAllWindows(); }});
    });
    windows.registerWindow(QString::fromLatin1(kSubmasters), [&p] { return new SubmasterWindow(p.submasters); });
    windows.registerWindow(QString::fromLatin1(kCommandLine), [&p] {
        return new CommandWindow(p.commandTarget, p.platform.help, p.platform.dialogs);
    });
    // The stage plan's selection is the command line's, which the command window keeps (made hidden
    // when it is not open).
    const auto commandParser = [&p]() -> CommandParser* {
        auto* command = qobject_cast<CommandWindow*>(p.windows.ensureWindow(QString::fromLatin1(kCommandLine)));
        return command ? &command->commandLine().parser() : nullptr;
    };
    windows.registerWindow(QString::fromLatin1(kPlan), [&p, commandParser] {
        auto* plan = new PlanWindow(p.console, p.platform.dialogs, p.platform.printer,
                                    PlanWindow::Hooks{[commandParser](const std::vector<int>& channels) {
                                                          if (CommandParser* parser = commandParser())
                                                              parser->selectChannels(channels);
                                                      },
                                                      [commandParser](int level) {
                                                          if (CommandParser* parser = commandParser())
                                                              parser->setSelectionLevel(level);
                                                      }});
        // A selection typed at the command line is shown on the plan, which does not send it back.
        if (CommandParser* parser = commandParser()) {
            plan->showCommandSelection(parser->selectedChannels());
            QObject::connect(parser, &CommandParser::selectionChanged, plan, &PlanWindow::showCommandSelection);
        }
        return plan;
    });
    windows.registerWindow(QString::fromLatin1(kPatch), [&p] { return new PatchWindow(p.softPatch, p.console, p.platform); });
    windows.registerWindow(QString::fromLatin1(kShowControl), [&p] {
        return new ShowControlDialog(p.showControl, p.platform.dialogs, p.windows.fadersWindow(), nullptr,
                                     ShowControlDialog::Sections::Midi);
    });
    windows.registerWindow(QString::fromLatin1(kRemoteControl), [&p] {
        return new ShowControlDialog(p.showControl, p.platform.dialogs, p.windows.fadersWindow(), &p.webRemote,
                                     ShowControlDialog::Sections::Remote);
    });
    windows.registerWindow(QString::fromLatin1(kDevice),
                           [&p] { return new DeviceDialog(p.deviceLogic, p.windows.fadersWindow()); });
    // M n means the submaster in column n of the page shown, or submaster n while no page is shown.
    const auto submastersShown = [&p] {
        const QWidget* w = p.windows.window(QString::fromLatin1(kSubmasters));
        return w && w->isVisible();
    };
    p.commandTarget.setSubmasterWindowShown(submastersShown);
    p.showControl.setSubmasterWindowShown(submastersShown);
    MenuHooks& menu = windows.menuHooks();
    menu.openShow = [&p] { p.shows.openShow(); };
    menu.save = [&p] { p.shows.save(); };
    menu.saveShow = [&p] { p.shows.saveShow(); };
    menu.nameOfShow = [&p] { p.shows.nameOfShow(); };
    menu.deleteCue = [&p, &dialogs] { p.console.cueTable().deleteCue(dialogs); };
    menu.go = [&p] { p.runConsole.go(); };
    menu.back = [&p] { p.runConsole.back(); };
    menu.cut = [&p] { p.runConsole.cut(); };
    menu.blackout = [&p] { p.runConsole.toggleBlackout(); };
    // One key holds a running crossfade and lets it go on.
    menu.hold = [&p] { p.runConsole.fadeHeld() ? p.runConsole.resume() : p.runConsole.hold(); };

    connect(&windows, &WindowSet::consoleEnded, this, &ConsoleProgram::ended);
}

ConsoleProgram::~ConsoleProgram() = default;

void ConsoleProgram::start()
{
    // What a console that did not close properly left is read before this one notes it runs.
    parts_->startupRecovery.findLeftovers();
    parts_->recovery.begin();
    parts_->sacn.startFromSettings();
    // A port that is gone since the last run is said once the faders window is up; the console
    // runs on without it.
    QTimer::singleShot(0, this, [this] {
        QStringList problems = parts_->showControl.startFromSettings();
        if (const QString web = parts_->webRemote.startFromSettings(); !web.isEmpty())
            problems << web;
        if (!problems.isEmpty())
            parts_->platform.dialogs.message(QStringLiteral("Show control: ") + problems.join(QLatin1Char('\n')));
    });
    QTimer::singleShot(0, &parts_->windows, &WindowSet::openFadersWindow);
}

void ConsoleProgram::setFirstShow(const QString& path) { parts_->lifecycle.setFirstShow(path); }

void ConsoleProgram::bringForward(const QString& show)
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* faders = parts_->windows.fadersWindow();
    if (modal || !faders) {
        if (modal) {
            modal->raise();
            modal->activateWindow();
        }
        QTimer::singleShot(kBringForwardRetryMs, this, [this, show] { bringForward(show); });
        return;
    }
    if (faders->isMinimized())
        faders->showNormal();
    faders->raise();
    faders->activateWindow();
    if (!show.isEmpty())
        parts_->shows.loadShow(show);
}

void ConsoleProgram::terminate()
{
    Parts& p = *parts_;
    const auto [showCopy, patchCopy] = p.recovery.writeNow();
    p.keepRecoveryCopies = true;
    const auto tell = [](const QString& copy, const char* what) {
        std::fprintf(stderr, "Lanternworks: %s\n",
                     qPrintable(copy.isEmpty() ? QStringLiteral("the %1's unsaved changes could not be written anywhere")
                                                     .arg(QLatin1String(what))
                                               : QStringLiteral("unsaved %1 changes kept in %2")
                                                     .arg(QLatin1String(what), copy)));
    };
    if (p.console.showChanged)
        tell(showCopy, "show");
    if (p.console.patchChanged)
        tell(patchCopy, "patch");
    p.windows.requestClose();
}

void ConsoleProgram::finish()
{
    // A normal end leaves neither marker nor copies; an end on a signal keeps its copies.
    parts_->recovery.end(parts_->keepRecoveryCopies);
    parts_->showControl.stop();
    parts_->webRemote.stop();
    parts_->output.stopOutputTick();
    parts_->sacn.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Console& ConsoleProgram::console() { return parts_->console; }

WindowSet& ConsoleProgram::windows() { return parts_->windows; }
