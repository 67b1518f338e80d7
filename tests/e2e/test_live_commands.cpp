#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowMix.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/LiveConsole.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace usbpro_frames;

namespace {

// A console state, as changes to the demo show as it loads (its cue 1 in Scene A, cue 2 in Scene B,
// crossfader on Scene A): Scene A levels in percent by channel, a cue loaded into Scene A, the
// grand master's position (master 0) and submaster levels 0..255 (master n).
struct State {
    QList<std::pair<int, int>> sceneA;
    QString cueIntoA;
    QList<std::pair<int, int>> masters;
};

// The DMX USB Pro frame the mixer makes for the demo show in that state.
QByteArray frameFor(const QString& show, const State& state)
{
    return frameOf(mixedSlotsOfShow(show, 0, [&state](Console& c) {
        if (!state.cueIntoA.isEmpty())
            c.cueTable().loadSceneA(state.cueIntoA);
        for (const auto& [channel, level] : state.sceneA)
            c.setFaderPosition(channel - 1, 100 - level);
        for (const auto& [master, value] : state.masters) {
            if (master == 0)
                c.setGrandMaster(value);
            else
                c.subLevel[std::size_t(master - 1)] = value;
        }
    }));
}

using Shown = QList<std::pair<QString, QString>>;

} // namespace

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Shown)

// Commands typed into the real command window of the whole console, read back at the DMX port:
// the stage moves only as far as the command says.
class TestLiveCommands : public QObject {
    Q_OBJECT
private slots:
    void commandsOnTheWire_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<State>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<State>("after");
        QTest::addColumn<Shown>("shown");

        const State ch2at30{{{2, 30}}, {}, {}};
        const QString level2 = QStringLiteral("frmMain/lblLevel_1");
        const QString prev = QStringLiteral("frmCommand/txtPrev");
        const auto row = [&](const char* name, const QString& command, const State& after, const Shown& shown) {
            QTest::newRow(name) << QStringList{"2@30"} << ch2at30 << command << after << shown;
        };
        // Every command that names no level leaves the stage as it was: channel 2 stays at 30.
        row("load into the blind scene", "C1", ch2at30, {{level2, "30"}, {prev, "Cue 1 "}});
        row("load in blind mode", "C5B", ch2at30, {{level2, "30"}, {"frmCommand/optScene_1", "checked"}});
        row("record", "R7", ch2at30, {{level2, "30"}});
        row("speed", "S3", ch2at30, {{level2, "30"}, {"frmRun/txtRate", "3"}});
        row("blind", "B", ch2at30, {{level2, "30"}, {"frmCommand/optScene_1", "checked"}});
        row("live", "L", ch2at30, {{level2, "30"}, {"frmCommand/optScene_0", "checked"}});
        row("empty Enter", "", ch2at30, {{level2, "30"}, {prev, ""}});
        row("at without a level", "@", ch2at30, {{level2, "30"}});
        row("except alone", "-2", ch2at30, {{level2, "30"}});
        // A cue loaded into the live scene is what the operator asked for; the selection stays.
        row("load into the live scene", "C5L", State{{}, "5", {}}, {{level2, "0"}, {"frmRun/lblSceneA", "5"}});
        // Channels without a level go to full; a level alone goes to the previous selection.
        row("channel without a level", "3", State{{{2, 30}, {3, 100}}, {}, {}},
            {{level2, "30"}, {"frmMain/lblLevel_2", "100"}});
        row("level alone", "@60", State{{{2, 60}}, {}, {}}, {{level2, "60"}});
        row("full alone", "F", State{{{2, 100}}, {}, {}}, {{level2, "100"}});
        row("load, then a level", "C5@40", State{{{2, 40}}, {}, {}}, {{level2, "40"}});

        // And ends an Except: the Thru after it adds 13 to 15.
        State selection;
        for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15})
            selection.sceneA << std::pair{c, 50};
        QTest::newRow("except, then and") << QStringList{} << State{} << "1/10-5+12/15@50" << selection
                                          << Shown{{"frmMain/lblLevel_4", "0"},
                                                   {"frmMain/lblLevel_10", "0"},
                                                   {"frmMain/lblLevel_14", "50"}};

        // Masters: percent times 2.55, Full at the top; the display line says what was set, and
        // no message box waits in the middle of the command.
        QTest::newRow("grand master at half") << QStringList{} << State{} << "M0@50" << State{{}, {}, {{0, 128}}}
                                              << Shown{{prev, "Master 0 @ 50 \ngrand master at 50 %"}};
        QTest::newRow("grand master back to full") << QStringList{"M0@50"} << State{{}, {}, {{0, 128}}} << "M0@F"
                                                   << State{} << Shown{{prev, "Master 0 @ F  \ngrand master at 100 %"}};
        QTest::newRow("submasters at full") << QStringList{} << State{} << "M1+2@F"
                                            << State{{}, {}, {{1, 255}, {2, 255}}}
                                            << Shown{{prev, "Master 1 + 2 @ F  \nsubmasters 1-2 at 100 %"}};
    }
    void commandsOnTheWire()
    {
        QFETCH(QStringList, setup);
        QFETCH(State, before);
        QFETCH(QString, command);
        QFETCH(State, after);
        QFETCH(Shown, shown);

        LiveConsole live;
        QVERIFY(live.start());
        const QString& show = live.rig.show;
        for (const QString& earlier : setup)
            live.type(earlier);
        QCOMPARE(live.settledFrame(), frameFor(show, before));

        live.type(command);
        QCOMPARE(live.settledFrame(), frameFor(show, after));
        for (const auto& [where, text] : shown)
            QCOMPARE(live.shown(where), text);
        QVERIFY(live.rig.fakes.dialogs.messages.isEmpty());
    }

    // M n names the submaster in column n of the page the submaster window shows; with the window
    // closed it is submaster n itself, not a column of the page shown last.
    void mastersFollowTheSubmasterWindow()
    {
        LiveConsole live;
        QVERIFY(live.start());
        const QString& show = live.rig.show;
        Console& console = live.program.console();

        live.menu("mnuSubmasters");
        QWidget* submasters = live.window(window_names::kSubmasters);
        QVERIFY(submasters && submasters->isVisible());
        auto* tabs = submasters->findChild<QTabBar*>();
        QVERIFY(tabs && tabs->count() >= 2);
        tabs->setCurrentIndex(1);
        // The index of the second page's first submaster: its tab reads "9-16" or the like.
        const int firstOnPage = tabs->tabText(1).section(u'-', 0, 0).toInt() - 1;
        QVERIFY(firstOnPage > 1);
        live.type(QStringLiteral("M2@F"));
        QCOMPARE(console.subLevel[std::size_t(firstOnPage + 1)], 255);
        QCOMPARE(console.subLevel[1], 0);
        QCOMPARE(live.settledFrame(), frameFor(show, State{{}, {}, {{firstOnPage + 2, 255}}}));

        QVERIFY(submasters->close());
        QTRY_VERIFY(!live.window(window_names::kSubmasters) || !live.window(window_names::kSubmasters)->isVisible());
        live.type(QStringLiteral("M2@50"));
        QCOMPARE(console.subLevel[1], 127);
        QCOMPARE(console.subLevel[std::size_t(firstOnPage + 1)], 255);
        QCOMPARE(live.settledFrame(), frameFor(show, State{{}, {}, {{firstOnPage + 2, 255}, {2, 127}}}));
        QVERIFY(live.rig.fakes.dialogs.messages.isEmpty());
    }

    // The function keys work from every console window: F3 brings the run console forward, F7
    // there opens the command line, whose keys then type, and F2 in the cue list arranges.
    void functionKeysFromEveryWindow()
    {
        LiveConsole live;
        QVERIFY(live.start());
        const auto press = [](Qt::Key key) {
            QWidget* active = QApplication::activeWindow();
            QTest::keyClick(active && active->focusWidget() ? active->focusWidget() : active, key);
        };
        const auto activate = [](QWidget* w) {
            w->activateWindow();
            return QTest::qWaitForWindowActive(w);
        };
        QVERIFY(activate(live.program.windows().fadersWindow()));
        press(Qt::Key_F3);
        QWidget* run = live.window(window_names::kRunConsole);
        QTRY_COMPARE(QApplication::activeWindow(), run);
        press(Qt::Key_F7);
        QWidget* command = live.window(window_names::kCommandLine);
        QVERIFY(command && command->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), command);
        // From the command line, the submasters; from there, the soft patch; from the cue list, F2.
        press(Qt::Key_F6);
        QTRY_VERIFY(live.window(window_names::kSubmasters)->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), live.window(window_names::kSubmasters));
        press(Qt::Key_F9);
        QTRY_VERIFY(live.window(window_names::kPatch) && live.window(window_names::kPatch)->isVisible());
        QWidget* cueList = live.window(window_names::kCueList);
        QVERIFY(activate(cueList));
        live.window(window_names::kOutputMonitor)->move(300, 300);
        press(Qt::Key_F2);
        QTRY_COMPARE(live.window(window_names::kOutputMonitor)->pos(), QPoint(0, 0));
        QVERIFY(activate(command));
        press(Qt::Key_F1);
        QVERIFY(!live.rig.fakes.help.opened.isEmpty());
    }
};

QTEST_MAIN(TestLiveCommands)
#include "test_live_commands.moc"
