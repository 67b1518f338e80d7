/*
 * Drives the real WindowSet through opening, arranging, rebuilding and closing the faders window,
 * with the console, settings, dialogs and help services all fakes that record what they were
 * given. Each other window is a StubWindow made by a factory the Rig registers by name, and each
 * stub appends to one shared log when it closes, so close order can be compared. Opening starts
 * the console through ConsoleLifecycle and places windows from twip values in the settings.
 * Closing writes places back, closes the other windows and emits consoleEnded. Sizes and positions
 * are checked in pixels through twips::toPx.
 */
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "platform/gui/ColourScheme.h"
#include "platform/gui/QtDialogService.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "windows/FaderStripLayout.h"
#include "windows/FadersWindow.h"
#include "windows/MonitorOutputView.h"
#include "platform/gui/Twips.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for a window another module builds; logs its closing.
class StubWindow : public QWidget {
  public:
    // The log is held by reference and belongs to the Rig, which outlives every stub it creates.
    // The 4500 by 3000 twip size is the "as built" size that later checks expect when nothing
    // stored overrides it.
    StubWindow(const QString& name, QStringList& log) : log_(log) {
        setObjectName(name);
        resize(twips::toPx(4500), twips::toPx(3000));
    }

  protected:
    // The entry is logged before the base handler runs, so the log shows the order in which the
    // window set closed the windows.
    void closeEvent(QCloseEvent* event) override {
        log_ << "close " + objectName();
        QWidget::closeEvent(event);
    }

  private:
    QStringList& log_;
};

// The console on fake services with the real window set, every other window a stub.
struct Rig {
    // Declaration order matters: fake, output and console are built before windows and lifecycle,
    // which take them. The lifecycle also needs the window set, so the set gets it afterwards in
    // the constructor.
    FakePlatform fake;
    RecordingOutput output;
    Console console;
    WindowSet windows{console, fake.platform()};
    ConsoleLifecycle lifecycle{console, fake.platform(), output, windows};
    QStringList log;

    // The default list registers every named window the tests use. A shorter list stands for a
    // build that lacks some windows, and menu items for unregistered windows then do nothing.
    explicit Rig(const QStringList& stubs = {window_names::kOutputMonitor, window_names::kRunConsole,
                                             window_names::kCueList, window_names::kPatch,
                                             window_names::kCommandLine, window_names::kSubmasters,
                                             window_names::kDevice}) {
        console.setOutputRouting(&output);
        windows.setLifecycle(&lifecycle);
        for (const QString& name : stubs)
            windows.registerWindow(name, [this, name] { return new StubWindow(name, log); });
    }
    // Returns null once the faders window has been closed.
    FadersWindow* faders() const { return windows.fadersWindow(); }
    QWidget* window(const char* name) const { return windows.window(QString::fromLatin1(name)); }
    // Looks the action up by object name on the faders window and triggers it. A wrong name
    // dereferences null.
    void trigger(const char* item) const { faders()->findChild<QAction*>(item)->trigger(); }
    // processEvents alone does not run deferred deletes, so they are sent explicitly. Windows
    // closed with deleteLater are then really gone, and window() returns null for them.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

class TestWindowSet : public QObject {
    Q_OBJECT
  private slots:
    void openingStartsTheConsoleAndPlacesTheWindows() {
        Rig rig;
        // Places are stored in twips, under key names that differ in prefix and case from window
        // to window.
        rig.fake.settings.values["mainLeft"] = "1500";
        rig.fake.settings.values["runTop"] = "750";
        rig.fake.settings.values["CommandLeft"] = "3000";
        rig.fake.settings.values["cueListHeight"] = "4500";
        rig.windows.openFadersWindow();

        FadersWindow* faders = rig.faders();
        QVERIFY(faders && faders->isVisible());
        // With no stored count, the faders window opens with 16 channels.
        QCOMPARE(faders->channelCount(), 16);
        QCOMPARE(faders->windowTitle(), QString("Lanternworks  16 faders[*]"));
        QCOMPARE(faders->x(), twips::toPx(1500));
        // No mainTop is stored, so this top of 3630 twips is what the window set uses when none is
        // given.
        QCOMPARE(faders->y(), twips::toPx(3630));
        QCOMPARE(faders->width(), twips::toPx(6000));
        QVERIFY(rig.window(window_names::kOutputMonitor)->isVisible());
        QCOMPARE(rig.window(window_names::kRunConsole)->y(), twips::toPx(750));
        QCOMPARE(rig.window(window_names::kCueList)->height(), twips::toPx(4500));
        // Placed, so created, but not shown.
        QWidget* command = rig.window(window_names::kCommandLine);
        // The command line window gets a stored place on opening even though it stays hidden.
        QVERIFY(command && !command->isVisible());
        QCOMPARE(command->x(), twips::toPx(3000));
        QVERIFY(rig.window(window_names::kSubmasters));
        QVERIFY(!rig.window(window_names::kPatch));
        // Starting the console ends with a send to the output.
        QCOMPARE(rig.output.calls.last(), QString("send"));
    }

    // Settings > Dark Colours switches every window and is kept; the faders window's channel
    // captions and the check mark follow, and so does a window made hidden and not shown yet.
    void darkColoursAreChosenAndKept() {
        Rig rig;
        rig.windows.openFadersWindow();
        auto* dark = rig.faders()->findChild<QAction*>(QStringLiteral("mnuDarkColours"));
        QVERIFY(dark && !dark->isChecked());
        const auto captionBack = [&] {
            return rig.faders()->findChild<QLabel*>(QStringLiteral("lblChan_0"))->palette().color(QPalette::Window);
        };
        // Classic caption background, compared again after switching back.
        QCOMPARE(captionBack(), QColor(192, 255, 255));
        QWidget* hidden = rig.window(window_names::kCommandLine);
        QVERIFY(hidden && !hidden->isVisible());

        dark->trigger();
        QCOMPARE(rig.fake.settings.values.value(QStringLiteral("ColourScheme")), QStringLiteral("Dark"));
        QVERIFY(dark->isChecked());
        QCOMPARE(captionBack(), colour_scheme::colours(ColourScheme::Dark, SchemeColour::ChannelLabel).back);
        // A window that exists but was never shown still receives the dark palette.
        QCOMPARE(hidden->palette().color(QPalette::Window), colour_scheme::darkPalette().color(QPalette::Window));

        dark->trigger();
        QCOMPARE(rig.fake.settings.values.value(QStringLiteral("ColourScheme")), QStringLiteral("Classic"));
        QVERIFY(!dark->isChecked());
        QCOMPARE(captionBack(), QColor(192, 255, 255));
        // The chosen scheme is also global state, read back through colour_scheme::current().
        QCOMPARE(colour_scheme::current(), ColourScheme::Classic);
    }

    // Stored widths only replace the built size when they exceed 500 twips. A value that is not a
    // number reads as the 6000 twip default, not as 0.
    void storedWidthsApplyOnlyAbove500_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("widthTwips");
        QTest::newRow("500 keeps the built width") << "500" << FaderStripLayout::kBuiltWindowSize.width();
        QTest::newRow("501 applies") << "501" << 501;
        QTest::newRow("not a number reads as the default") << "wide" << 6000;
    }
    void storedWidthsApplyOnlyAbove500() {
        QFETCH(QString, stored);
        QFETCH(int, widthTwips);
        Rig rig;
        rig.fake.settings.values["mainWidth"] = stored;
        rig.fake.settings.values["cueListWidth"] = stored;
        rig.windows.openFadersWindow();
        QCOMPARE(rig.faders()->width(), twips::toPx(widthTwips));
        // The cue list has no built width of its own, so at 500 it keeps the stub's constructed
        // 4500 twips.
        if (stored == "500")
            QCOMPARE(rig.window(window_names::kCueList)->width(), twips::toPx(4500)); // as the window was
    }

    void closingWritesPlacesBackAndClosesTheOthersInOrder() {
        Rig rig({window_names::kOutputMonitor, window_names::kRunConsole, window_names::kCueList,
                 window_names::kCommandLine});
        // With no submaster window registered, nothing writes SubmastersTop back, so the seeded
        // value must survive.
        rig.fake.settings.values["SubmastersTop"] = "1234"; // no submaster window in this build
        QSignalSpy ended(&rig.windows, &WindowSet::consoleEnded);
        rig.windows.openFadersWindow();
        // The About box is opened so that closing is seen to remove it too (checked below).
        rig.trigger("mnuAbout");
        rig.faders()->move(twips::toPx(900), twips::toPx(450));
        rig.window(window_names::kRunConsole)->move(twips::toPx(2100), twips::toPx(300));

        rig.windows.closeFadersWindow();

        // The close order differs from the registration order, and the hidden command line window
        // is closed too.
        QCOMPARE(rig.log, (QStringList{"close frmOutputMonitor", "close frmCueList", "close frmRun",
                                       "close frmCommand"}));
        // The count is of individual settings writes during close, not of distinct keys.
        QCOMPARE(rig.fake.settings.writeOrder.size(), 22); // the 19 console keys and the 3 Art-Net keys
        QCOMPARE(rig.fake.settings.values["mainLeft"], QString("900"));
        QCOMPARE(rig.fake.settings.values["mainTop"], QString("450"));
        QCOMPARE(rig.fake.settings.values["runLeft"], QString("2100"));
        QCOMPARE(rig.fake.settings.values["SubmastersTop"], QString("1234"));
        QCOMPARE(rig.output.calls.last(), QString("close"));
        QVERIFY(!rig.faders());
        QVERIFY(!rig.window(window_names::kAbout));
        // consoleEnded is polled because it may arrive after closeFadersWindow returns.
        QTRY_COMPARE(ended.size(), 1);
    }

    void aWindowClosedByTheOperatorKeepsItsPlace() {
        Rig rig;
        rig.windows.openFadersWindow();
        rig.window(window_names::kOutputMonitor)->move(twips::toPx(600), twips::toPx(1200));
        // The window is closed before the console ends, so its place must be remembered then and
        // written out at close.
        rig.window(window_names::kOutputMonitor)->close();
        Rig::settle();
        QVERIFY(!rig.window(window_names::kOutputMonitor));
        rig.windows.closeFadersWindow();
        QCOMPARE(rig.fake.settings.values["OutputLeft"], QString("600"));
        QCOMPARE(rig.fake.settings.values["OutputTop"], QString("1200"));
    }

    void menuCommandsReachTheirTargets() {
        Rig rig({window_names::kRunConsole});
        QStringList hooks;
        // Each menu hook is set before opening, so the faders window's menu items are wired to
        // these lambdas.
        rig.windows.menuHooks().openShow = [&] { hooks << "open"; };
        rig.windows.menuHooks().save = [&] { hooks << "save"; };
        rig.windows.menuHooks().saveShow = [&] { hooks << "save as"; };
        rig.windows.menuHooks().deleteCue = [&] { hooks << "delete"; };
        rig.windows.menuHooks().nameOfShow = [&] { hooks << "name"; };
        rig.windows.menuHooks().go = [&] { hooks << "go"; };
        rig.windows.menuHooks().back = [&] { hooks << "back"; };
        rig.windows.menuHooks().cut = [&] { hooks << "cut"; };
        rig.windows.menuHooks().blackout = [&] { hooks << "blackout"; };
        rig.windows.menuHooks().hold = [&] { hooks << "hold"; };
        rig.windows.openFadersWindow();
        for (const char* item : {"mnuOpenShow", "mnuSave", "mnuSaveShow", "mnuDelete", "mnuNameOfShow", "mnuGo",
                                 "mnuBack", "mnuCut", "mnuBlackout", "mnuHold"})
            rig.trigger(item);
        // The hooks fire once each, in the order the items were triggered.
        QCOMPARE(hooks, (QStringList{"open", "save", "save as", "delete", "name", "go", "back", "cut", "blackout",
                                     "hold"}));

        rig.window(window_names::kRunConsole)->close();
        Rig::settle();
        // The earlier run console window was deleted, so this item calls the factory again.
        rig.trigger("mnuRunConsole"); // shown again, created anew
        QVERIFY(rig.window(window_names::kRunConsole) && rig.window(window_names::kRunConsole)->isVisible());
        rig.trigger("mnuSoftPatch"); // no patch window in this build: nothing happens
        QVERIFY(!rig.window(window_names::kPatch));

        rig.trigger("mnuHelp");
        // With no help available, the help service records one call with an empty argument and the
        // user sees a message. Once help is available, no second message is added.
        QCOMPARE(rig.fake.help.opened, QStringList{QString()});
        QCOMPARE(rig.fake.dialogs.messages, QStringList{"Could not open Lanternworks.chm help file"});
        rig.fake.help.available = true;
        rig.trigger("mnuHelp");
        QCOMPARE(rig.fake.dialogs.messages.size(), 1);
    }

    void theAboutBox() {
        Rig rig;
        rig.windows.openFadersWindow();
        rig.trigger("mnuAbout");
        QWidget* about = rig.window(window_names::kAbout);
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), QString("About Lanternworks"));
        QCOMPARE(about->findChild<QLabel*>("lblTitle")->text(), QString("Lanternworks"));
        // About box texts are compared literally.
        QCOMPARE(about->findChild<QLabel*>("lblVersion")->text(), QString("Version 1.0.0"));
        QPushButton* sysInfo = about->findChild<QPushButton*>("cmdSysInfo");
        QCOMPARE(sysInfo->text(), QString("&System Info..."));
        sysInfo->click();
        QCOMPARE(rig.fake.dialogs.messages, QStringList{"System Information Is Unavailable At This Time"});
        about->findChild<QPushButton*>("cmdOK")->click();
        // OK hides the box; the check is visibility, not deletion.
        QVERIFY(!about->isVisible());
    }

    void exitDarkensAndEndsTheConsole() {
        Rig rig;
        QSignalSpy ended(&rig.windows, &WindowSet::consoleEnded);
        rig.windows.openFadersWindow();
        rig.console.moveFader(0, 0);
        // Fader 0 moved with moveFader(0, 0) shows as 255 in dmxOut[1]; Exit must bring it to 0
        // before the console ends.
        QCOMPARE(int(rig.console.dmxOut[1]), 255);
        rig.trigger("mnuExit");
        QCOMPARE(int(rig.console.dmxOut[1]), 0);
        QVERIFY(!rig.faders());
        QCOMPARE(rig.fake.settings.writeOrder.size(), 22); // the 19 console keys and the 3 Art-Net keys
        QTRY_COMPARE(ended.size(), 1);
    }

    // The output drivers write into the monitor through MonitorOutputView, which creates a closed
    // monitor again. Once shut-down has closed the other windows, a driver still writing (the frame
    // flushed when the device closes, a tick before the program ends) must not bring one back.
    void driversWritingAfterShutDownCreateNoWindow() {
        Rig rig;
        // The view exists before the console starts, like the output drivers that use it.
        MonitorOutputView view(rig.windows);
        rig.windows.openFadersWindow();
        rig.window(window_names::kOutputMonitor)->close();
        Rig::settle();
        // While the console runs, writing a line recreates the monitor that was closed above.
        view.setDeviceOutputLine(QStringLiteral("0 ")); // while the console runs: created again
        QVERIFY(rig.window(window_names::kOutputMonitor));

        rig.windows.closeFadersWindow();
        Rig::settle();
        // After shut-down the view reports device output off, and neither a line nor a caption
        // makes a monitor.
        QVERIFY(!view.deviceOutputOn());
        view.setDeviceOutputLine(QStringLiteral("0 "));
        view.setMonitorCaption(QStringLiteral("Output on Enttec Open DMX USB"));
        QVERIFY(!rig.window(window_names::kOutputMonitor));

        // The refusal applies only between a close and the next open.
        rig.windows.openFadersWindow(); // a new start shows the monitor again
        QVERIFY(rig.window(window_names::kOutputMonitor));
        rig.windows.closeFadersWindow();
    }

    // The prompt's answer sets the count: "24" gives 24 channels and "0.4" gives 0, which the
    // checks below still expect to rebuild to an empty faders window.
    void aNewChannelCountRebuildsWithoutEndingTheConsole_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("channels");
        QTest::newRow("24") << "24" << 24;
        QTest::newRow("0.4") << "0.4" << 0;
    }
    void aNewChannelCountRebuildsWithoutEndingTheConsole() {
        QFETCH(QString, answer);
        QFETCH(int, channels);
        Rig rig;
        QSignalSpy ended(&rig.windows, &WindowSet::consoleEnded);
        rig.windows.openFadersWindow();
        // QPointer becomes null when the old window is deleted, which settle() makes happen.
        QPointer<FadersWindow> first = rig.faders();
        rig.fake.dialogs.promptAnswers = {answer};

        rig.trigger("mnuNumberOfChannels");
        Rig::settle();

        QVERIFY(!first);
        QVERIFY(rig.faders() && rig.faders()->isVisible());
        QCOMPARE(rig.faders()->channelCount(), channels);
        // Each channel strip holds two sliders, so 24 channels give 48 and 0 gives none.
        QCOMPARE(rig.faders()->findChildren<QSlider*>().size(), 2 * channels);
        QCOMPARE(rig.faders()->windowTitle(), QString("Lanternworks  %1 faders[*]").arg(channels));
        QVERIFY(rig.window(window_names::kOutputMonitor));
        // A rebuild replaces the faders window without ending the console or closing the monitor.
        QCOMPARE(ended.size(), 0);
        rig.console.updateLevels();
    }

    void arrangeAllWindows() {
        Rig rig;
        rig.windows.openFadersWindow();
        // Maximizing first checks that Arrange undoes it before placing the window.
        rig.window(window_names::kOutputMonitor)->showMaximized();
        rig.trigger("mnuArrange");

        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const double screenWidth = twips::fromPx(screen.width());
        QWidget* output = rig.window(window_names::kOutputMonitor);
        QWidget* run = rig.window(window_names::kRunConsole);
        QWidget* command = rig.window(window_names::kCommandLine);
        QWidget* submasters = rig.window(window_names::kSubmasters);
        QVERIFY(!output->isMaximized());
        QCOMPARE(output->pos(), QPoint(twips::toPx(1), twips::toPx(1)));
        // The difference between the frame size and the client size is the space taken by window
        // decorations, which Arrange subtracts so that the whole frame fits in its share.
        const QSize frame = output->frameGeometry().size() - output->size();
        // The platform's screen (800x800) has room for today's places.
        QCOMPARE(output->size(), QSize(twips::toPx(std::floor(screenWidth / 2)) - frame.width(), twips::toPx(3200)));
        QCOMPARE(rig.faders()->height(), twips::toPx(7500));
        for (const QWidget* w : std::initializer_list<const QWidget*>{rig.window(window_names::kCueList), rig.faders(), run,
                                 output, command, submasters})
            QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(w->objectName()));
        QCOMPARE(run->size(), QSize(twips::toPx(4500), twips::toPx(3000)));
        // Each window goes below or beside the whole frame of the one before (within a pixel of
        // rounding twips).
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        QVERIFY(near(run->frameGeometry().top(), output->frameGeometry().bottom() + 1));
        QVERIFY(near(rig.faders()->frameGeometry().top(), run->frameGeometry().top()));
        QVERIFY(near(rig.faders()->frameGeometry().left(), run->frameGeometry().right() + 1));
        QVERIFY(near(command->frameGeometry().top(), run->frameGeometry().bottom() + 1));
        QVERIFY(near(submasters->frameGeometry().left(), command->frameGeometry().right() + 1));
        QVERIFY(near(submasters->frameGeometry().top(), command->frameGeometry().top()));
        // In the order Arrange brings them to the front: no window brought forward after another
        // lies on its title bar.
        const QList<QWidget*> raised{rig.window(window_names::kCueList), rig.faders(), run, output, command, submasters};
        for (qsizetype i = 0; i < raised.size(); ++i) {
            const QWidget* w = raised[i];
            QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
            // The title strip runs from the frame's top-left to its right edge, down to the row
            // just above the client area.
            const QRect title(w->frameGeometry().topLeft(), QPoint(w->frameGeometry().right(), w->geometry().top() - 1));
            for (qsizetype later = i + 1; later < raised.size(); ++later)
                QVERIFY2(!raised[later]->frameGeometry().intersects(title),
                         qPrintable(raised[later]->objectName() + " on " + w->objectName()));
        }
    }

    void aCloseRequestDismissesAnOpenDialogFirst() {
        Rig rig;
        QSignalSpy ended(&rig.windows, &WindowSet::consoleEnded);
        rig.windows.openFadersWindow();
        // The show is marked as changed before the close request is made.
        rig.console.showChanged = true;
        QtDialogService dialogs;
        // The zero timer fires inside the message's own event loop, so requestClose arrives while
        // that message is still open.
        QTimer::singleShot(0, &rig.windows, &WindowSet::requestClose);
        dialogs.message("a message nobody answers");
        // The handler that showed the message has returned; now the window closes.
        QTRY_VERIFY(!rig.faders());
        QCOMPARE(rig.fake.settings.writeOrder.size(), 22); // the 19 console keys and the 3 Art-Net keys
        QTRY_COMPARE(ended.size(), 1);
    }

    void aCloseRequestBeforeTheWindowOpensClosesItOnceOpen() {
        Rig rig;
        QSignalSpy ended(&rig.windows, &WindowSet::consoleEnded);
        // A close request with no faders window open is remembered and carried out as soon as the
        // window opens.
        rig.windows.requestClose();
        rig.windows.openFadersWindow();
        QTRY_VERIFY(!rig.faders());
        QCOMPARE(rig.fake.settings.writeOrder.size(), 22); // the 19 console keys and the 3 Art-Net keys
        QTRY_COMPARE(ended.size(), 1);
    }
};

QTEST_MAIN(TestWindowSet)
#include "test_windowset.moc"
