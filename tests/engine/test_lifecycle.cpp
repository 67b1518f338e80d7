#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QTest>

namespace {

// Output calls go into the shared log as well, so that the order across windows and output shows.
class SequenceOutput : public RecordingOutput {
  public:
    explicit SequenceOutput(QStringList& log) : log_(log) {}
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
    RecordingWindows(Console& console, QStringList& log) : console_(console), log_(log) {}
    void setFadersCaption(const QString& caption) override { log_ << "caption " + caption; }
    void buildFadersWindow() override {
        log_ << "build";
        builtChannels = console_.numChannels();
        bool allOff = true;
        for (int i = 0; i < console_.faderCount(); ++i)
            allOff = allOff && console_.faderPosition(i) == 100;
        builtAllOff = allOff;
        builtShowChanged = console_.showChanged;
    }
    void showStartupWindows() override { log_ << "showStartupWindows"; }
    void applyPlacement(const WindowPlacement& placement) override {
        log_ << "place";
        applied = placement;
    }
    WindowPlacement currentPlacement() const override { return current; }
    void closeOtherWindows() override { log_ << "closeOthers"; }
    void closeFadersWindow() override {
        log_ << "closeFaders";
        slot1AtClose = console_.dmxOut[1];
        if (lifecycle)
            lifecycle->stopConsole();
    }
    void openFadersWindow() override {
        log_ << "openFaders";
        if (lifecycle)
            lifecycle->startConsole();
    }

    ConsoleLifecycle* lifecycle = nullptr;
    WindowPlacement applied;
    WindowPlacement current;
    int builtChannels = -1;
    bool builtAllOff = false;
    bool builtShowChanged = true;
    int slot1AtClose = -1;

  private:
    Console& console_;
    QStringList& log_;
};

const QStringList kKeyOrder{"mainTop",     "mainLeft",    "mainWidth",    "runTop",        "runLeft",
                            "cueListTop",  "cueListLeft", "cueListWidth", "cueListHeight", "OutputTop",
                            "OutputLeft",  "CommandTop",  "CommandLeft",  "SubmastersTop", "SubmastersLeft",
                            "numChannels", "currentShow", "DeviceType",   "PortNumber",
                            // the Art-Net choice follows the console's own keys
                            "ArtNetEnabled", "ArtNetHost", "ArtNetUniverse"};

// One console on fake services, started and stopped through the lifecycle.
struct Rig {
    FakePlatform fake;
    QStringList log;
    Console console;
    SequenceOutput output{log};
    RecordingWindows windows{console, log};
    ConsoleLifecycle lifecycle{console, fake.platform(), output, windows};
    QStringList savedShows;

    Rig() {
        console.setOutputRouting(&output);
        windows.lifecycle = &lifecycle;
        lifecycle.setShowOperations([this](const QString& path) { log << "loadShow " + path; },
                                    [this] { log << "saveShow"; });
    }
};

} // namespace

class TestLifecycle : public QObject {
    Q_OBJECT
  private slots:
    void startUpRunsItsStepsInOrder() {
        Rig rig;
        rig.console.showChanged = true;
        rig.console.blackout = true;
        rig.console.patch[7] = 0;
        rig.console.subLevel[3] = 200;
        rig.lifecycle.startConsole();
        QCOMPARE(rig.log, (QStringList{"tick", "caption Fadercraft  16", "build", "showStartupWindows",
                                       "place", "loadShow default.shw", "openDevice", "send"}));
        QCOMPARE(rig.windows.builtChannels, 16);
        QVERIFY(rig.windows.builtAllOff);
        QVERIFY(!rig.windows.builtShowChanged);
        QVERIFY(!rig.console.blackout);
        QCOMPARE(rig.console.patch[7], 7);
        QCOMPARE(rig.console.numSubmasters, 16);
        QCOMPARE(rig.console.subLevel[3], 0);
        QCOMPARE(rig.console.subLabel[15], QString("Sub 16"));
    }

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
        QTest::newRow("no currentShow") << "currentShow"
                                        << ""
                                        << "default.shw";
        QTest::newRow("currentShow") << "currentShow"
                                     << "/shows/x.shw"
                                     << "/shows/x.shw";
        QTest::newRow("no DeviceType") << "DeviceType"
                                       << ""
                                       << "OpenDMXUSB";
        QTest::newRow("PortNumber rounds halves to even") << "PortNumber"
                                                          << "2.5"
                                                          << "2";
        QTest::newRow("PortNumber not a number") << "PortNumber"
                                                 << "COM3"
                                                 << "1";
    }
    void settingsAreReadWithTheirDefaults() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        Rig rig;
        if (!stored.isEmpty())
            rig.fake.settings.values[key] = stored;
        rig.lifecycle.startConsole();
        const WindowPlacement& p = rig.windows.applied;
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

    void numChannelsIsReadOnlyWhileTheConsoleHasNone() {
        Rig rig;
        rig.console.setNumChannels(8);
        rig.fake.settings.values["numChannels"] = "24";
        rig.lifecycle.startConsole();
        QCOMPARE(rig.console.numChannels(), 8);
    }

    void stopOffersToSaveThenWritesTheNineteenKeys_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("unchanged show") << false << true << QStringList{"closeOthers", "closeDevice"};
        QTest::newRow("changed, No") << true << false << QStringList{"closeOthers", "closeDevice"};
        QTest::newRow("changed, Yes")
            << true << true << QStringList{"saveShow", "closeOthers", "closeDevice"};
    }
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
        QCOMPARE(rig.fake.settings.values["mainTop"], QLocale().toString(120.5));
        QCOMPARE(rig.fake.settings.values["CommandLeft"], QString("777"));
        QCOMPARE(rig.fake.settings.values["numChannels"], QString("16"));
        QCOMPARE(rig.fake.settings.values["currentShow"], QString("/shows/gala.shw"));
        QCOMPARE(rig.fake.settings.values["DeviceType"], QString("DMXUSBpro"));
        QCOMPARE(rig.fake.settings.values["PortNumber"], QString("3"));
    }

    void writtenSettingsReadBackTheSame() {
        Rig first;
        first.lifecycle.startConsole();
        first.windows.current.runLeft = 1234.25f;
        first.windows.current.cueListWidth = 7001;
        first.lifecycle.stopConsole();

        Rig second;
        second.fake.settings.values = first.fake.settings.values;
        second.lifecycle.startConsole();
        QCOMPARE(second.windows.applied.runLeft, 1234.25f);
        QCOMPARE(second.windows.applied.cueListWidth, 7001);
    }

    void exitDarkensTheOutputBeforeClosing() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.moveFader(0, 0);
        QCOMPARE(int(rig.console.dmxOut[1]), 255);
        rig.log.clear();

        rig.lifecycle.exitConsole();

        QCOMPARE(rig.log.mid(0, 2), (QStringList{"send", "closeFaders"}));
        QCOMPARE(rig.windows.slot1AtClose, 0);
        QVERIFY(rig.log.contains("closeDevice"));
        QCOMPARE(rig.fake.settings.writeOrder, kKeyOrder);
    }

    void closeBoxDoesNotDarken() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.moveFader(0, 0);
        rig.windows.closeFadersWindow();
        QCOMPARE(rig.windows.slot1AtClose, 255);
        QVERIFY(!rig.console.blackout);
    }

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

    void changingTheCountOfAChangedShowAsksToSaveOnce() {
        Rig rig;
        rig.lifecycle.startConsole();
        rig.console.showChanged = true;
        rig.log.clear();
        rig.fake.dialogs.promptAnswers = {"24"};
        rig.fake.dialogs.yesNoAnswers = {true};

        rig.lifecycle.askChannelCount();

        QCOMPARE(rig.fake.dialogs.questions, QStringList{"Save changes first?"});
        // The save happens before any window closes, with the new count already in force.
        QCOMPARE(rig.log.mid(0, 3), (QStringList{"closeFaders", "saveShow", "closeOthers"}));
        QCOMPARE(rig.console.numChannels(), 24);
        QVERIFY(rig.console.showChanged);
    }
};

QTEST_GUILESS_MAIN(TestLifecycle)
#include "test_lifecycle.moc"
