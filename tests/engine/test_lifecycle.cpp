/*
 * Tests how ConsoleLifecycle starts and stops a console against fake platform services, a
 * recording output and a recording window set. The output and window fakes both append to one
 * shared log, so each test can compare the order of steps across them with a single expected list.
 * Rig wires the lifecycle back into the windows, so that closing or opening the faders window
 * re-enters stopConsole or startConsole. Data-driven tests cover settings read with their
 * defaults, which show a start opens, the save questions asked on stop, the order and values of
 * the keys written back, when exit darkens the output, and how answers to the channel-count prompt
 * are taken.
 */
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "platform/DialogService.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Output calls go into the shared log as well, so that the order across windows and output shows.
class SequenceOutput : public RecordingOutput {
  public:
    // Keeps only a reference, so the log must outlive the output; Rig declares log before output
    // to guarantee that.
    explicit SequenceOutput(QStringList& log) : log_(log) {}
    // The comma operator runs the base call first, so RecordingOutput still records the call and
    // the log entry comes after it.
    void sendOutput() override { RecordingOutput::sendOutput(), log_ << "send"; }
    void openOutputDevice() override { RecordingOutput::openOutputDevice(), log_ << "openDevice"; }
    void closeOutputDevice() override { RecordingOutput::closeOutputDevice(), log_ << "closeDevice"; }
    void startOutputTick() override { RecordingOutput::startOutputTick(), log_ << "tick"; }

  private:
    QStringList& log_;
};

// Records what start-up and shut-down ask of the windows, and opens and closes the faders window
// as the real window set does: opening runs startConsole, closing runs stopConsole.
class RecordingWindows : public ConsoleWindows {
  public:
    // Rig declares the console and the log before the windows, so both references point at
    // constructed objects.
    RecordingWindows(Console& console, QStringList& log) : console_(console), log_(log) {}
    void setFadersCaption(const QString& caption) override { log_ << "caption " + caption; }
    // Takes a snapshot of the console at the moment of building: its channel count, whether every
    // fader reads 100, and the show-changed flag. startUpRunsItsStepsInOrder uses this to prove
    // start-up had already reset the console before the window was built.
    void buildFadersWindow() override {
        log_ << "build";
        builtChannels = console_.numChannels();
        bool allOff = true;
        // faderCount is twice numChannels after a reload, as channelCountAnswers checks, so this
        // loop covers both fader banks.
        for (int i = 0; i < console_.faderCount(); ++i)
            allOff = allOff && console_.faderPosition(i) == 100;
        builtAllOff = allOff;
        builtShowChanged = console_.showChanged;
    }
    void showStartupWindows() override { log_ << "showStartupWindows"; }
    // Windows placed from the settings are where the settings put them until they move.
    void applyPlacement(const WindowPlacement& placement) override {
        log_ << "place";
        applied = placement;
        current = placement;
    }
    WindowPlacement currentPlacement() const override { return current; }
    void closeOtherWindows() override { log_ << "closeOthers"; }
    // Reads output slot 1 before stopping, so the exit tests can tell whether the window closed
    // before or after the output went dark. The stop runs inside the close, which is why
    // "closeFaders" is the first entry an exit logs.
    void closeFadersWindow() override {
        log_ << "closeFaders";
        slot1AtClose = console_.dmxOut[1];
        if (lifecycle)
            lifecycle->stopConsole();
    }
    // A reload after a channel-count change is a close followed by an open, so this path restarts
    // the console with the new count.
    void openFadersWindow() override {
        log_ << "openFaders";
        if (lifecycle)
            lifecycle->startConsole();
    }

    // Stays null until Rig sets it; while null, opening and closing the faders window only writes
    // to the log.
    ConsoleLifecycle* lifecycle = nullptr;
    WindowPlacement applied;
    WindowPlacement current;
    // Minus one means "never built". builtShowChanged starts true, so a build that saw the flag
    // cleared shows up as a change.
    int builtChannels = -1;
    bool builtAllOff = false;
    bool builtShowChanged = true;
    // Minus one until the faders window has been closed at least once.
    int slot1AtClose = -1;

  private:
    Console& console_;
    QStringList& log_;
};

// Every key stopConsole writes, in the exact order it must write them, compared with the fake
// settings' writeOrder: nineteen console keys followed by three Art-Net keys.
const QStringList kKeyOrder{"mainTop",     "mainLeft",    "mainWidth",    "runTop",        "runLeft",
                            "cueListTop",  "cueListLeft", "cueListWidth", "cueListHeight", "OutputTop",
                            "OutputLeft",  "CommandTop",  "CommandLeft",  "SubmastersTop", "SubmastersLeft",
                            "numChannels", "currentShow", "DeviceType",   "PortNumber",
                            // the Art-Net choice follows the console's own keys
                            "ArtNetEnabled", "ArtNetHost", "ArtNetUniverse"};

// One console on fake services, started and stopped through the lifecycle.
struct Rig {
    // Members are constructed in declaration order: log and console exist before output and
    // windows take references to them, and lifecycle, built last, takes all of them.
    FakePlatform fake;
    QStringList log;
    Console console;
    SequenceOutput output{log};
    RecordingWindows windows{console, log};
    ConsoleLifecycle lifecycle{console, fake.platform(), output, windows};
    QStringList savedShows;

    // The save callbacks clear the changed flag only while saves is true. With saves false the
    // flag stays set, which the lifecycle treats as a save that did not happen, so the console
    // keeps running ("patch, Yes but not saved" expects no stop).
    Rig() {
        console.setOutputRouting(&output);
        windows.lifecycle = &lifecycle;
        // A load only writes to the log, so any console state after start-up comes from start-up
        // itself and not from a show file.
        lifecycle.setShowOperations([this](const QString& path) { log << "loadShow " + path; },
                                    [this] {
                                        log << "saveShow";
                                        console.showChanged = !saves;
                                    });
        lifecycle.setPatchSave([this] {
            log << "savePatch";
            console.patchChanged = !saves;
        });
    }
    // Read each time a save callback runs, so a test can change it after construction, as
    // stopAsksAboutTheShowThenThePatch does.
    bool saves = true; // false: a save that does not happen (its file dialog cancelled)
};

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
  private slots:
    // Sets state that start-up must reset: the changed flag, blackout, a patch entry and a
    // submaster level. After start, patch entry 7 maps back to 7, there are 16 submasters at level
    // 0 labelled "Sub N", and the output tick starts before anything else while one frame is sent
    // last.
    void startUpRunsItsStepsInOrder() {
        Rig rig;
        rig.console.showChanged = true;
        rig.console.blackout = true;
        rig.console.patch[7] = 0;
        rig.console.subLevel[3] = 200;
        // With a show name stored, start-up loads that show rather than looking for default.shw.
        rig.fake.settings.values["currentShow"] = "default.shw"; // kept by an earlier session
        rig.lifecycle.startConsole();
        QCOMPARE(rig.log, (QStringList{"tick", "caption Fadercraft  16", "build", "place",
                                       "showStartupWindows", "loadShow default.shw", "openDevice", "send"}));
        QCOMPARE(rig.windows.builtChannels, 16);
        QVERIFY(rig.windows.builtAllOff);
        QVERIFY(!rig.windows.builtShowChanged);
        QVERIFY(!rig.console.blackout);
        QCOMPARE(rig.console.patch[7], 7);
        QCOMPARE(rig.console.numSubmasters, 16);
        QCOMPARE(rig.console.subLevel[3], 0);
        QCOMPARE(rig.console.subLabel[15], QString("Sub 16"));
    }

    // An empty stored value leaves the key unset. numChannels clamps 600 to 512 and -3 to 0, but
    // text and 70000 (above 32767) fall back to 16 instead of clamping.
    void settingsAreReadWithTheirDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: not stored
        QTest::addColumn<QString>("expected");
        QTest::newRow("no numChannels") << "numChannels"
                                        << ""
                                        << "16";
        QTest::newRow("numChannels 24") << "numChannels"
                                        << "24"
                                        << "24";
        QTest::newRow("numChannels not a number") << "numChannels"
                                                  << "many"
                                                  << "16";
        QTest::newRow("numChannels above 512") << "numChannels"
                                               << "600"
                                               << "512";
        QTest::newRow("numChannels beyond an Integer") << "numChannels"
                                                       << "70000"
                                                       << "16";
        QTest::newRow("numChannels negative") << "numChannels"
                                              << "-3"
                                              << "0";
        // Position keys accept fractions. nan, inf and 1e40 (beyond single-precision float range)
        // fall back to the default, just as text does.
        QTest::newRow("no mainTop") << "mainTop"
                                    << ""
                                    << "3630";
        QTest::newRow("mainTop with a fraction") << "mainTop"
                                                 << "12.5"
                                                 << "12.5";
        QTest::newRow("mainTop not a number") << "mainTop"
                                              << "top"
                                              << "3630";
        QTest::newRow("mainTop nan") << "mainTop"
                                     << "nan"
                                     << "3630";
        QTest::newRow("mainTop inf") << "mainTop"
                                     << "inf"
                                     << "3630";
        QTest::newRow("mainTop beyond a Single") << "mainTop"
                                                 << "1e40"
                                                 << "3630";
        QTest::newRow("no runLeft") << "runLeft"
                                    << ""
                                    << "10900";
        QTest::newRow("no cueListLeft") << "cueListLeft"
                                        << ""
                                        << "13440";
        // 500 and 501 both pass through unchanged, while 40000 and a blank value fall back to
        // 6000.
        QTest::newRow("mainWidth 500 is passed on") << "mainWidth"
                                                    << "500"
                                                    << "500";
        QTest::newRow("mainWidth 501 is passed on") << "mainWidth"
                                                    << "501"
                                                    << "501";
        QTest::newRow("mainWidth beyond an Integer") << "mainWidth"
                                                     << "40000"
                                                     << "6000";
        QTest::newRow("cueListWidth empty text") << "cueListWidth"
                                                 << " "
                                                 << "6000";
        // A first start without default.shw in the working folder (nor the demo show installed)
        // starts with an empty show.
        QTest::newRow("no currentShow") << "currentShow"
                                        << ""
                                        << "";
        QTest::newRow("currentShow") << "currentShow"
                                     << "/shows/x.shw"
                                     << "/shows/x.shw";
        QTest::newRow("no DeviceType") << "DeviceType"
                                       << ""
                                       << "OpenDMXUSB";
        // 2.5 becomes 2, so the port is rounded half to even; text that is not a number falls back
        // to port 1.
        QTest::newRow("PortNumber rounds halves to even") << "PortNumber"
                                                          << "2.5"
                                                          << "2";
        QTest::newRow("PortNumber not a number") << "PortNumber"
                                                 << "COM3"
                                                 << "1";
    }
    // Builds the values start-up produced for each key, drawn from the console and the placement
    // it applied, then compares only the row's key.
    void settingsAreReadWithTheirDefaults() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Rig rig;
        if (!stored.isEmpty())
            rig.fake.settings.values[key] = stored;
        rig.lifecycle.startConsole();
        const WindowPlacement& p = rig.windows.applied;
        // QMap::value returns an empty QString for a key that is not in the map, so a row whose
        // key is missing here could only match an empty expected value.
        const QMap<QString, QString> seen{
            {"numChannels", QString::number(rig.console.numChannels())},
            {"mainTop", QString::number(p.mainTop)},
            {"runLeft", QString::number(p.runLeft)},
            {"cueListLeft", QString::number(p.cueListLeft)},
            {"mainWidth", QString::number(p.mainWidth)},
            {"cueListWidth", QString::number(p.cueListWidth)},
            {"currentShow", rig.console.currentShow},
            {"DeviceType", rig.console.deviceType},
            {"PortNumber", QString::number(rig.console.portNumber)},
        };
        QCOMPARE(seen.value(key), expected);
    }

    // "-" means the key was never written, while an empty string means it was written empty: a new
    // show that was never saved. That show opens nothing even when default.shw is present.
    void theShowAStartOpens_data() {
        QTest::addColumn<QString>("kept"); // "currentShow" as stored; "-" for never written
        QTest::addColumn<bool>("defaultHere");
        QTest::addColumn<bool>("demoInstalled");
        QTest::addColumn<QString>("opened"); // "" for none; "demo" for the demo show
        QTest::newRow("first start, default.shw here") << "-" << true << true << "default.shw";
        QTest::newRow("first start, the demo installed") << "-" << false << true << "demo";
        QTest::newRow("first start, no show anywhere") << "-" << false << false << "";
        QTest::newRow("a kept show, even if gone") << "/gone.shw" << true << true << "/gone.shw";
        QTest::newRow("a new show never saved") << "" << true << true << "";
    }
    // Switches the working directory to a temporary one so that the relative default.shw resolves
    // there. It is restored straight after start and before any QCOMPARE, because a failed compare
    // returns early and would otherwise leave the directory changed.
    void theShowAStartOpens() {
        QFETCH(QString, kept);
        QFETCH(bool, defaultHere);
        QFETCH(bool, demoInstalled);
        QFETCH(QString, opened);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        if (defaultHere)
            QFile(dir.filePath("default.shw")).open(QIODevice::WriteOnly);
        const QString demo = dir.filePath("installed/default.shw");
        // Because of short-circuit evaluation, the folder is only created when the row installs
        // the demo.
        if (demoInstalled && QDir(dir.path()).mkdir("installed"))
            QFile(demo).open(QIODevice::WriteOnly);
        Rig rig;
        if (kept != u"-")
            rig.fake.settings.values["currentShow"] = kept;
        // The demo path must be set before startConsole, because a first start falls back to it
        // when there is no default.shw in the working folder.
        rig.lifecycle.setDemoShow(demo);
        rig.lifecycle.startConsole();
        QDir::setCurrent(previous);
        // A start loads at most one show. "/gone.shw" is still passed to the loader even though no
        // such file exists.
        const QStringList loads = rig.log.filter(QRegularExpression("^loadShow "));
        QCOMPARE(loads, opened.isEmpty() ? QStringList{} : QStringList{"loadShow " + (opened == u"demo" ? demo : opened)});
        if (opened.isEmpty())
            QCOMPARE(rig.console.currentShow, QString());
    }

    // The console already has 8 channels, so the stored 24 is ignored; the stored count is only
    // read while the console has none.
    void numChannelsIsReadOnlyWhileTheConsoleHasNone() {
        Rig rig;
        rig.console.setNumChannels(8);
        rig.fake.settings.values["numChannels"] = "24";
        rig.lifecycle.startConsole();
        QCOMPARE(rig.console.numChannels(), 8);
    }

    // A show with no changes asks nothing and saves nothing; a changed show answered No closes
    // without saving.
    void stopOffersToSaveThenWritesTheNineteenKeys_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged show") << false << true << QStringList{"closeOthers", "closeDevice"};
        QTest::newRow("changed, No") << true << false << QStringList{"closeOthers", "closeDevice"};
        QTest::newRow("changed, Yes")
            << true << true << QStringList{"saveShow", "closeOthers", "closeDevice"};
    }
    // The log is cleared after start so that only the entries from stop are compared. Moving
    // current and not applied shows that stop writes each window's present placement.
    void stopOffersToSaveThenWritesTheNineteenKeys() {
        QFETCH(bool, changed);
        QFETCH(bool, answerYes);
        QFETCH(QStringList, expected);
        Rig rig;
        rig.lifecycle.startConsole();
        rig.log.clear();
        rig.console.showChanged = changed;
        rig.fake.dialogs.yesNoAnswers = {answerYes};
        rig.windows.current.mainTop = 120.5f;
        rig.windows.current.commandLeft = 777;
        rig.console.currentShow = "/shows/gala.shw";
        rig.console.deviceType = "DMXUSBpro";
        rig.console.portNumber = 3;

        rig.lifecycle.stopConsole();

        QCOMPARE(rig.fake.help.closeAllCalls, 1);
        QCOMPARE(rig.fake.dialogs.questions, changed ? QStringList{"Save changes first?"} : QStringList{});
        QCOMPARE(rig.log, expected);
        QCOMPARE(rig.fake.settings.writeOrder, kKeyOrder);
        // Fractions are written in the locale's own format, so the expected text is built with
        // QLocale rather than given as a literal.
        QCOMPARE(rig.fake.settings.values["mainTop"], QLocale().toString(120.5));
        QCOMPARE(rig.fake.settings.values["CommandLeft"], QString("777"));
        QCOMPARE(rig.fake.settings.values["numChannels"], QString("16"));
        QCOMPARE(rig.fake.settings.values["currentShow"], QString("/shows/gala.shw"));
        QCOMPARE(rig.fake.settings.values["DeviceType"], QString("DMXUSBpro"));
        QCOMPARE(rig.fake.settings.values["PortNumber"], QString("3"));
    }

    // What start-up reads is what shut-down writes back when nothing moved, over many restarts.
    void settingsSurviveRestartsUnchanged() {
        // The fake carries its settings from one restart to the next: each pass copies them into a
        // fresh Rig, starts and stops it, then copies the result back.
        FakePlatform fake;
        QLocale locale;
        // Numbers such as 1234.25 are stored without a group separator, so the stored text can
        // match what stop writes back.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        fake.settings.values = {{"mainTop", locale.toString(120.5)},
                                {"mainLeft", "45"},
                                {"mainWidth", "7001"},
                                {"runTop", "0"},
                                {"runLeft", locale.toString(1234.25)},
                                {"cueListTop", "15"},
                                {"cueListLeft", "9000"},
                                {"cueListWidth", "6500"},
                                {"cueListHeight", "7000"},
                                {"OutputTop", "300"},
                                {"OutputLeft", "30"},
                                {"CommandTop", "4500"},
                                {"CommandLeft", "60"},
                                {"SubmastersTop", "5000"},
                                {"SubmastersLeft", "75"},
                                {"numChannels", "24"},
                                {"currentShow", "/shows/gala.shw"},
                                {"DeviceType", "DMXUSBpro"},
                                {"PortNumber", "3"}};
        // A snapshot taken before any restart. After ten restarts every stored key must still hold
        // its original text, so any rounding or reformatting that builds up over restarts would
        // show. Keys that stop adds, such as the Art-Net ones, are not checked.
        const QMap<QString, QString> stored = fake.settings.values;
        for (int restart = 0; restart < 10; ++restart) {
            Rig rig;
            rig.fake.settings.values = fake.settings.values;
            rig.lifecycle.startConsole();
            rig.lifecycle.stopConsole();
            fake.settings.values = rig.fake.settings.values;
        }
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            QCOMPARE(fake.settings.values.value(it.key()), it.value());
    }

    // Closing asks about a changed show, then a changed patch: Yes saves, No leaves it, Cancel (or
    // a save that did not happen) keeps the console running with nothing stopped.
    void stopAsksAboutTheShowThenThePatch_data() {
        using A = DialogService::Answer;
        // Cancel on the show question ends the stop before the patch question is asked. No
        // followed by Cancel asks both questions and still stops nothing.
        QTest::addColumn<bool>("showChanged");
        QTest::addColumn<bool>("patchChanged");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("stopped");
        const QString show = "Save changes first?", patch = "Save patch changes first?";
        const QStringList stop{"closeOthers", "closeDevice"};
        QTest::newRow("nothing changed") << false << false << QList<int>{} << true << QStringList{} << stop << true;
        QTest::newRow("show, Yes") << true << false << QList<int>{int(A::Yes)} << true << QStringList{show}
                                   << QStringList{"saveShow"} + stop << true;
        QTest::newRow("patch, Yes") << false << true << QList<int>{int(A::Yes)} << true << QStringList{patch}
                                    << QStringList{"savePatch"} + stop << true;
        QTest::newRow("both, No and No") << true << true << QList<int>{int(A::No), int(A::No)} << true
                                         << QStringList{show, patch} << stop << true;
        QTest::newRow("both, Yes and Yes") << true << true << QList<int>{int(A::Yes), int(A::Yes)} << true
                                           << QStringList{show, patch} << QStringList{"saveShow", "savePatch"} + stop
                                           << true;
        QTest::newRow("show, Cancel") << true << true << QList<int>{int(A::Cancel)} << true << QStringList{show}
                                      << QStringList{} << false;
        QTest::newRow("patch, Cancel") << true << true << QList<int>{int(A::No), int(A::Cancel)} << true
                                       << QStringList{show, patch} << QStringList{} << false;
        QTest::newRow("patch, Yes but not saved") << false << true << QList<int>{int(A::Yes)} << false
                                                  << QStringList{patch} << QStringList{"savePatch"} << false;
    }
    void stopAsksAboutTheShowThenThePatch() {
        QFETCH(bool, showChanged);
        QFETCH(bool, patchChanged);
        // Answers travel through the data table as ints and are converted back into
        // DialogService::Answer when queued.
        QFETCH(QList<int>, answers);
        QFETCH(bool, saves);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, log);
        QFETCH(bool, stopped);
        Rig rig;
        rig.lifecycle.startConsole();
        rig.log.clear();
        rig.saves = saves;
        rig.console.showChanged = showChanged;
        rig.console.patchChanged = patchChanged;
        for (const int answer : answers)
            rig.fake.dialogs.yesNoCancelAnswers.push_back(DialogService::Answer(answer));

        // stopConsole returns whether the console actually stopped. When it did not, no window
        // closes, no setting is written and help is not closed.
        QCOMPARE(rig.lifecycle.stopConsole(), stopped);
        QCOMPARE(rig.fake.dialogs.questions, questions);
        QCOMPARE(rig.log, log);
        QCOMPARE(rig.fake.settings.writeOrder.isEmpty(), !stopped);
        QCOMPARE(rig.fake.help.closeAllCalls, stopped ? 1 : 0);
    }

    // A close that must not wait on anyone (a termination signal) asks nothing.
    void aStopWithoutQuestionsAsksNothing() {
        // With Questions::None, both changed flags are ignored: there is no dialog and no save,
        // yet the console still stops.
        Rig rig;
        rig.lifecycle.startConsole();
        rig.log.clear();
        rig.console.showChanged = true;
        rig.console.patchChanged = true;
        QVERIFY(rig.lifecycle.stopConsole(ConsoleLifecycle::Questions::None));
        QCOMPARE(rig.fake.dialogs.questions, QStringList{});
        QCOMPARE(rig.log, (QStringList{"closeOthers", "closeDevice"}));
    }

    // Exit goes dark only once the operator has confirmed it: while "Save changes first?" is open
    // the output is as it was, and a Cancel changes nothing on the output at all.
    void aCancelledExitChangesNoLevel() {
        // Moving fader 0 to 0 drives output slot 1 to 255, as the confirmed-exit test checks. The
        // whenAsked hook captures the output while the question is on screen. Since the stop runs
        // from inside closeFadersWindow and is cancelled, the log holds only "closeFaders" and no
        // frame is sent.
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.moveFader(0, 0);
        rig.console.showChanged = true;
        int slot1WhileAsked = -1;
        bool blackoutWhileAsked = true;
        rig.fake.dialogs.whenAsked = [&](const QString&) {
            slot1WhileAsked = rig.console.dmxOut[1];
            blackoutWhileAsked = rig.console.blackout;
        };
        rig.fake.dialogs.yesNoCancelAnswers = {DialogService::Answer::Cancel};
        rig.log.clear();

        rig.lifecycle.exitConsole();

        QCOMPARE(slot1WhileAsked, 255);
        QVERIFY(!blackoutWhileAsked);
        QVERIFY(!rig.console.blackout);
        QCOMPARE(int(rig.console.dmxOut[1]), 255);
        QCOMPARE(rig.log, QStringList{"closeFaders"}); // no frame sent, nothing closed
        QVERIFY(rig.fake.settings.writeOrder.isEmpty());
    }

    void exitDarkensOnceConfirmedBeforeTheOutputCloses_data() {
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing to save") << false;
        QTest::newRow("saved on Yes") << true;
    }
    // When nothing needs saving the question hook never runs, so slot1WhileAsked stays at -1. Once
    // the stop is confirmed, the save comes first, then one dark frame is sent, and only then are
    // the other windows and the device closed.
    void exitDarkensOnceConfirmedBeforeTheOutputCloses() {
        QFETCH(bool, changed);
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.moveFader(0, 0);
        rig.console.showChanged = changed;
        rig.fake.dialogs.yesNoCancelAnswers = {DialogService::Answer::Yes};
        int slot1WhileAsked = -1;
        rig.fake.dialogs.whenAsked = [&](const QString&) { slot1WhileAsked = rig.console.dmxOut[1]; };
        QCOMPARE(int(rig.console.dmxOut[1]), 255);
        rig.log.clear();

        rig.lifecycle.exitConsole();

        QCOMPARE(slot1WhileAsked, changed ? 255 : -1);
        QCOMPARE(rig.windows.slot1AtClose, 255); // the window closes before anything goes dark
        QCOMPARE(int(rig.console.dmxOut[1]), 0);
        const QStringList expected = changed ? QStringList{"closeFaders", "saveShow", "send", "closeOthers", "closeDevice"}
                                             : QStringList{"closeFaders", "send", "closeOthers", "closeDevice"};
        QCOMPARE(rig.log, expected);
        QCOMPARE(rig.fake.settings.writeOrder, kKeyOrder);
    }

    // Closing the faders window directly, as its close box does, stops the console without
    // darkening it. Only exitConsole sends the dark frame.
    void closeBoxDoesNotDarken() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.moveFader(0, 0);
        rig.windows.closeFadersWindow();
        QCOMPARE(rig.windows.slot1AtClose, 255);
        QVERIFY(!rig.console.blackout);
    }

    // 0, -1, 513, text and a cancelled prompt leave the count at 16 and reload nothing. 12.5 and
    // 13.5 round half to even, "24 faders" reads its leading number, and 0.4 rounds to 0 and is
    // accepted even though a typed 0 is refused.
    void channelCountAnswers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("0") << "0" << 16 << false;
        QTest::newRow("-1") << "-1" << 16 << false;
        QTest::newRow("513") << "513" << 16 << false;
        QTest::newRow("abc") << "abc" << 16 << false;
        QTest::newRow("cancel") << "" << 16 << false;
        QTest::newRow("512") << "512" << 512 << true;
        QTest::newRow("12.5 halves to even") << "12.5" << 12 << true;
        QTest::newRow("13.5 halves to even") << "13.5" << 14 << true;
        QTest::newRow("24 with trailing text") << "24 faders" << 24 << true;
        QTest::newRow("0.4 rounds to none") << "0.4" << 0 << true;
    }
    // The proposal is the current count. An accepted count closes and reopens the faders window,
    // marks the show changed, stores the new count, builds two faders per channel and sends one
    // frame last.
    void channelCountAnswers() {
        QFETCH(QString, answer);
        QFETCH(int, channels);
        QFETCH(bool, reloaded);
        Rig rig;
        rig.lifecycle.startConsole();
        rig.log.clear();
        rig.fake.dialogs.promptAnswers = {answer};

        rig.lifecycle.askChannelCount();

        QCOMPARE(
            rig.fake.dialogs.prompts,
            QStringList{"Number of channels to control (number of sliders) -- Warning cues may be erased!"});
        QCOMPARE(rig.fake.dialogs.promptTitles, QStringList{"Number of channels"});
        QCOMPARE(rig.fake.dialogs.promptProposals, QStringList{"16"});
        QCOMPARE(rig.console.numChannels(), channels);
        QCOMPARE(rig.log.contains("closeFaders"), reloaded);
        QCOMPARE(rig.log.contains("openFaders"), reloaded);
        QCOMPARE(rig.console.showChanged, reloaded);
        if (reloaded) {
            QCOMPARE(rig.fake.settings.values["numChannels"], QString::number(channels));
            QCOMPARE(rig.console.faderCount(), 2 * channels);
            QCOMPARE(rig.log.last(), QString("send")); // the rebuilt console mixed once
        }
    }

    // A console with no channels survives a level update and a stop. Copying its settings into a
    // fresh Rig stands for the next start, which builds zero channels.
    void aConsoleOfNoChannelsStaysSoOnTheNextStart() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.fake.dialogs.promptAnswers = {"0.4"};
        rig.lifecycle.askChannelCount();
        rig.console.updateLevels();
        QCOMPARE(rig.console.numChannels(), 0);
        QCOMPARE(rig.console.faderCount(), 0);
        rig.lifecycle.stopConsole();

        Rig next;
        next.fake.settings.values = rig.fake.settings.values;
        next.lifecycle.startConsole();
        QCOMPARE(next.console.numChannels(), 0);
        QCOMPARE(next.windows.builtChannels, 0);
    }

    // yesNoAnswers says Yes to the show question and No to the patch question. The queued Cancels
    // are never used, because these questions offer no Cancel. showChanged is still set
    // afterwards, since the reload marks the rebuilt show as changed.
    void changingTheCountOfAChangedShowAsksToSaveOnceWithoutCancel() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.showChanged = true;
        rig.log.clear();
        rig.fake.dialogs.promptAnswers = {"24"};
        rig.console.patchChanged = true;
        rig.fake.dialogs.yesNoAnswers = {true, false};
        // The new count is already in force: the questions have no Cancel to answer.
        rig.fake.dialogs.yesNoCancelAnswers = {DialogService::Answer::Cancel, DialogService::Answer::Cancel};

        rig.lifecycle.askChannelCount();

        QCOMPARE(rig.fake.dialogs.questions, (QStringList{"Save changes first?", "Save patch changes first?"}));
        // The save happens before any window closes, with the new count already in force.
        QCOMPARE(rig.log.mid(0, 3), (QStringList{"closeFaders", "saveShow", "closeOthers"}));
        QCOMPARE(rig.console.numChannels(), 24);
        QVERIFY(rig.console.showChanged);
    }
};

// The test runs without a GUI application object; the moc include supplies the meta-object code
// for the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
