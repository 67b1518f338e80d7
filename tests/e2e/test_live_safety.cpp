#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowMix.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/UsbProFrames.h"
#include "windows/FadersWindow.h"
#include "windows/WindowSet.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>

using namespace usbpro_frames;

namespace {

// What the mixer must put on the wire: a show as it loads (its first cue in Scene A, its second
// in Scene B), with these masters and submaster 1 as given.
struct Mix {
    QString show = QStringLiteral("demo"); // "demo" or "second"
    int crossfader = 0;
    int grandMaster = 0;
    bool blackout = false;
    int sub1Level = -1; // -1: as the show has it
    QString sub1Cue;    // empty: as the show has it
};

// Which frames may go out while the operator acts.
enum class Way {
    Steady, // every one is the frame from before
    Along,  // every one is the mix with the crossfader somewhere between before and after
    Free,   // the action changes the levels (a show loads, a flash lets go)
};

// The second show: the demo's cues under 12 other submasters (submaster 1 at 100 with cue 3).
constexpr const char* kSecondShow = "twelve_submasters.shw";

// The console as the program runs it, on fake dialogs, settings and clock, with a DMX USB Pro on a
// pseudo-terminal; the demo show loads at start.
struct Stage {
    Stage()
    {
        secondShow = demo.folder.dir.filePath(QString::fromLatin1(kSecondShow));
        copied =
            QFile::copy(QStringLiteral(LW_FIXTURES_DIR "/") + QString::fromLatin1(kSecondShow), secondShow);
        demo.fakes.clock.now = 1'000'000;
        program.start();
    }
    ~Stage()
    {
        demo.fakes.dialogs.yesNoAnswers = {false, false}; // save nothing
        program.windows().closeFadersWindow();
        program.finish();
    }

    // A visible window by its name, else nullptr.
    static QWidget* shownWindow(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    template <typename W> W* control(const char* window, const QString& name)
    {
        QWidget* w = shownWindow(QString::fromLatin1(window));
        return w ? w->findChild<W*>(name) : nullptr;
    }

    // Lets the ticks run and waits until two more frames have gone out: the last one then shows
    // the console's state after everything done so far.
    bool settle()
    {
        QTest::qWait(60);
        const qsizetype sent = demo.widget.received().size();
        return QTest::qWaitFor([&] { return demo.widget.received().size() >= sent + 2 * kFrameSize; }, 5000);
    }

    QByteArray slotsOf(const Mix& mix)
    {
        const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6")
                                .arg(mix.show)
                                .arg(mix.crossfader)
                                .arg(mix.grandMaster)
                                .arg(mix.blackout)
                                .arg(mix.sub1Level)
                                .arg(mix.sub1Cue);
        if (!mixes.contains(key))
            mixes[key] = mixedSlotsOfShow(
                mix.show == u"second" ? secondShow : demo.show, mix.crossfader, [&mix](Console& c) {
                    c.setGrandMaster(mix.grandMaster);
                    c.blackout = mix.blackout;
                    if (!mix.sub1Cue.isEmpty())
                        c.cueTable().copyLevelsToSubmaster(c.cueTable().findCueRow(mix.sub1Cue), 0);
                    if (mix.sub1Level >= 0)
                        c.subLevel[0] = mix.sub1Level;
                });
        return mixes[key];
    }

    // What a window shows, by "window/control": a slider's or scroller's value, a label's, line's
    // or button's text, a tab bar's captions ("1-8|9-12"), "shown" or "hidden" for another
    // control, and the window's title for "window/".
    QString shownText(const QString& key)
    {
        const QString window = key.section(u'/', 0, 0);
        const QString name = key.section(u'/', 1);
        QWidget* w = shownWindow(window);
        if (!w)
            return QStringLiteral("(%1 not shown)").arg(window);
        if (name.isEmpty())
            return w->windowTitle();
        QWidget* c = w->findChild<QWidget*>(name);
        if (auto* slider = qobject_cast<QAbstractSlider*>(c))
            return QString::number(slider->value());
        if (auto* label = qobject_cast<QLabel*>(c))
            return label->text();
        if (auto* line = qobject_cast<QLineEdit*>(c))
            return line->text();
        if (auto* tabs = qobject_cast<QTabBar*>(c)) {
            QStringList captions;
            for (int t = 0; t < tabs->count(); ++t)
                captions << tabs->tabText(t);
            return captions.join(u'|');
        }
        if (c)
            return c->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden");
        return QStringLiteral("(no %1)").arg(name);
    }

    // One step of the operator's, through the windows as a hand on mouse and keys does it.
    void perform(const QString& step)
    {
        const QStringList words = step.split(u' ');
        const QString& verb = words[0];
        const QString arg = words.value(1);
        ScriptedDialogs& dialogs = demo.fakes.dialogs;
        const char* run = "frmRun";
        if (verb == u"xfader" || verb == u"gm") {
            auto* slider =
                control<QAbstractSlider>(run, verb == u"xfader" ? QStringLiteral("sliderXfader")
                                                                : QStringLiteral("sliderGrandMaster"));
            QVERIFY2(slider, qPrintable(step));
            slider->setValue(arg.toInt());
        } else if (verb == u"go" || verb == u"back" || verb == u"blackout") {
            const QString name = verb == u"go"     ? QStringLiteral("cmdGo")
                                 : verb == u"back" ? QStringLiteral("cmdBack")
                                                   : QStringLiteral("cmdBlackout");
            auto* button = control<QPushButton>(run, name);
            QVERIFY2(button, qPrintable(step));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (verb == u"name") {
            dialogs.promptAnswers.push_back(words.value(2));
            auto* label = control<QLabel>(run, QStringLiteral("lblSceneName") + arg);
            QVERIFY2(label, qPrintable(step));
            QTest::mouseClick(label, Qt::LeftButton);
        } else if (verb == u"rate") {
            auto* rate = control<QLineEdit>(run, QStringLiteral("txtRate"));
            QVERIFY2(rate, qPrintable(step));
            rate->selectAll();
            QTest::keyClicks(rate, arg);
        } else if (verb == u"clock") {
            demo.fakes.clock.now += arg.toInt();
        } else if (verb == u"close") {
            QWidget* w = shownWindow(QString::fromLatin1(run));
            QVERIFY2(w && w->close(), qPrintable(step));
            QTRY_VERIFY(!program.windows().window(QString::fromLatin1(run)));
        } else if (verb == u"F3") {
            FadersWindow* faders = program.windows().fadersWindow();
            faders->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(faders));
            QTest::keyClick(faders, Qt::Key_F3);
            QTRY_VERIFY(shownWindow(QString::fromLatin1(run)));
        } else if (verb == u"menu") {
            program.windows().fadersWindow()->findChild<QAction*>(arg)->trigger();
        } else if (verb == u"sub") {
            auto* scroller = control<QAbstractSlider>("frmSubmasters", QStringLiteral("Scroller_") + arg);
            QVERIFY2(scroller, qPrintable(step));
            scroller->setValue(255 - words.value(2).toInt());
        } else if (verb == u"flash") {
            auto* flash = control<QPushButton>("frmSubmasters", QStringLiteral("cmdFlash_") + arg);
            QVERIFY2(flash, qPrintable(step));
            if (words.value(2) == u"down")
                QTest::mousePress(flash, Qt::LeftButton);
            else
                QTest::mouseRelease(flash, Qt::LeftButton);
        } else if (verb == u"assign") {
            dialogs.promptAnswers.push_back(words.value(2));
            auto* scene = control<QLabel>("frmSubmasters", QStringLiteral("lblScene_") + arg);
            QVERIFY2(scene, qPrintable(step));
            QTest::mousePress(scene, Qt::RightButton);
        } else if (verb == u"load") {
            dialogs.fileAnswers.push_back(secondShow);
            program.windows().fadersWindow()->findChild<QAction*>("mnuOpenShow")->trigger();
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }
    bool performAll(const QStringList& steps)
    {
        for (const QString& step : steps) {
            perform(step);
            if (QTest::currentTestFailed() || !settle())
                return false;
        }
        return true;
    }

    DemoShowOnUsbPro demo;
    ConsoleProgram program{demo.fakes.platform()};
    QString secondShow;
    bool copied = false;
    QHash<QString, QByteArray> mixes;
};

} // namespace

Q_DECLARE_METATYPE(Mix)
Q_DECLARE_METATYPE(Way)

// Nothing on stage moves unless the operator moved it: for each action, the frames on the wire
// before, during and after it, and what the windows show afterwards.
class TestLiveSafety : public QObject {
    Q_OBJECT
private slots:
    void theStageMovesOnlyAsTheOperatorAsks_data()
    {
        QTest::addColumn<QStringList>("arrange");
        QTest::addColumn<Mix>("before");
        QTest::addColumn<QStringList>("act");
        QTest::addColumn<Way>("way");
        QTest::addColumn<Mix>("after");
        QTest::addColumn<QStringList>("shown"); // "window/control=text"
        QTest::addColumn<QString>("message");   // the one message shown, if any

        const auto mix = [](int crossfader, int grandMaster = 0, bool blackout = false) {
            Mix m;
            m.crossfader = crossfader;
            m.grandMaster = grandMaster;
            m.blackout = blackout;
            return m;
        };
        const auto subs = [](const char* show, int sub1Level, const char* sub1Cue = "") {
            Mix m;
            m.show = QString::fromLatin1(show);
            m.sub1Level = sub1Level;
            m.sub1Cue = QString::fromLatin1(sub1Cue);
            return m;
        };

        // 1: closing the run console is closing a view.
        QTest::newRow("1 close with Scene A live")
            << QStringList{"gm 64", "name A Sunrise", "rate 2.5"} << mix(0, 64) << QStringList{"close", "F3"}
            << Way::Steady << mix(0, 64)
            << QStringList{"frmRun/sliderGrandMaster=64",  "frmRun/sliderXfader=0",
                           "frmRun/lblSceneNameA=Sunrise", "frmRun/txtRate=2.5",
                           "frmRun/lblSceneA=1",           "frmRun/lblSceneB=2"}
            << QString();
        QTest::newRow("1 close with Scene B live, grand master half")
            << QStringList{"xfader 255", "gm 128"} << mix(255, 128)
            << QStringList{"close", "menu mnuRunConsole"} << Way::Steady << mix(255, 128)
            << QStringList{"frmRun/sliderXfader=255", "frmRun/sliderGrandMaster=128",
                           "frmRun/lblSceneNameB=Front wash, daylight", "frmRun/txtRate=5"}
            << QString();
        QTest::newRow("1 close with blackout on")
            << QStringList{"xfader 127", "blackout"} << mix(127, 0, true) << QStringList{"close", "F3"}
            << Way::Steady << mix(127, 0, true)
            << QStringList{"frmRun/pictBlackout=shown", "frmRun/sliderXfader=127"} << QString();
        QTest::newRow("1 close mid-fade: the fade runs to its end")
            << QStringList{"go", "clock 2500"} << mix(127) << QStringList{"close", "clock 2500", "F3"}
            << Way::Along << mix(255)
            << QStringList{"frmRun/sliderXfader=255", "frmRun/lblSceneA=3", "frmRun/lblSceneB=2",
                           "frmRun/lblTime=.0"}
            << QString();
        QTest::newRow("1 reopened mid-fade: the window shows the fade")
            << QStringList{"go", "clock 1000"} << mix(51)
            << QStringList{"close", "clock 1500", "menu mnuRunConsole"} << Way::Along << mix(127)
            << QStringList{"frmRun/sliderXfader=127", "frmRun/lblTime=2.5"} << QString();

        // Saving is writing a file, not playing: every level stays on the wire, and a fade runs on.
        QTest::newRow("save with Scene B live, grand master half")
            << QStringList{"xfader 255", "gm 128"} << mix(255, 128) << QStringList{"menu mnuSave"} << Way::Steady
            << mix(255, 128) << QStringList{"frmRun/sliderXfader=255", "frmRun/sliderGrandMaster=128"}
            << QString();
        QTest::newRow("save mid-fade: the fade runs to its end")
            << QStringList{"go", "clock 1000"} << mix(51) << QStringList{"menu mnuSave", "clock 1500"}
            << Way::Along << mix(127) << QStringList{"frmRun/sliderXfader=127", "frmRun/lblTime=2.5"} << QString();

        // 6: Go from a crossfader off its end fades on from there, over the share of the time left.
        QTest::newRow("6 Go at 1: on to Scene B")
            << QStringList{"xfader 1"} << mix(1) << QStringList{"go", "clock 2490"} << Way::Along << mix(128)
            << QStringList{"frmRun/sliderXfader=128", "frmRun/lblTime=2.5"} << QString();
        QTest::newRow("6 Go at 5: back to Scene A in 0.1 s")
            << QStringList{"xfader 5"} << mix(5) << QStringList{"go", "clock 98"} << Way::Along << mix(0)
            << QStringList{"frmRun/sliderXfader=0", "frmRun/lblTime=.0", "frmRun/lblSceneA=1",
                           "frmRun/lblSceneB=2"}
            << QString();
        QTest::newRow("6 Go at 127: halfway in 1.245 s")
            << QStringList{"xfader 127"} << mix(127) << QStringList{"go", "clock 1245"} << Way::Along
            << mix(63) << QStringList{"frmRun/sliderXfader=63", "frmRun/lblTime=1.2"} << QString();
        QTest::newRow("6 Go at 127: at Scene A in 2.49 s")
            << QStringList{"xfader 127"} << mix(127) << QStringList{"go", "clock 2490"} << Way::Along
            << mix(0) << QStringList{"frmRun/sliderXfader=0", "frmRun/lblTime=.0", "frmRun/lblSceneB=2"}
            << QString();
        QTest::newRow("6 Go at 250: halfway in 2.451 s")
            << QStringList{"xfader 250"} << mix(250) << QStringList{"go", "clock 2451"} << Way::Along
            << mix(125) << QStringList{"frmRun/sliderXfader=125", "frmRun/lblTime=2.5"} << QString();
        QTest::newRow("6 Back during a Go from 127: cut to Scene B")
            << QStringList{"xfader 127", "go", "clock 1000"} << mix(75) << QStringList{"back", "clock 10"}
            << Way::Along << mix(255)
            << QStringList{"frmRun/sliderXfader=255", "frmRun/lblSceneA=3", "frmRun/lblSceneB=2"}
            << QString();
        QTest::newRow("6 Back at 127 before any Go: cut to Scene A")
            << QStringList{"xfader 127"} << mix(127) << QStringList{"back", "clock 10"} << Way::Along
            << mix(0) << QStringList{"frmRun/sliderXfader=0", "frmRun/lblSceneA=1", "frmRun/lblSceneB=2"}
            << QString();

        // 7: the submaster window shows the show just loaded; a flash gives back its level.
        QTest::newRow("7 a show loaded is shown")
            << QStringList{"menu mnuSubmasters", "sub 0 200"} << subs("demo", 200) << QStringList{"load"}
            << Way::Free << subs("second", -1)
            << QStringList{"frmSubmasters/= 12 Submasters",     "frmSubmasters/TabStrip1=1-8|9-12",
                           "frmSubmasters/lblSub_0=Stage left", "frmSubmasters/lblScene_0=3",
                           "frmSubmasters/lblLevel_0=100",      "frmSubmasters/Scroller_0=155",
                           "frmSubmasters/lblSub_2=Spots",      "frmSubmasters/lblScene_2=5.5"}
            << QString();
        QTest::newRow("7 a flash after the load gives back the new show's level")
            << QStringList{"menu mnuSubmasters", "sub 0 200", "load", "flash 0 down"} << subs("second", 255)
            << QStringList{"flash 0 up"} << Way::Free << subs("second", -1)
            << QStringList{"frmSubmasters/lblLevel_0=100", "frmSubmasters/Scroller_0=155"} << QString();

        // 8: a cue that is not in the cue table is not assigned, and the operator is told.
        const QStringList upWithCue2{"menu mnuSubmasters", "sub 0 255"};
        const QString none = QStringLiteral(" does not exist: nothing was assigned to submaster 1");
        const struct {
            const char* row;
            const char* answer;
        } unknown[] = {{"8 cue 99", "99"},
                       {"8 a cue number with letters", "2a"},
                       {"8 a cue number of 20 digits", "12345678901234567890"},
                       {"8 a negative cue number", "-2"}};
        for (const auto& u : unknown)
            QTest::newRow(u.row) << upWithCue2 << subs("demo", 255)
                                 << QStringList{QStringLiteral("assign 0 ") + u.answer} << Way::Steady
                                 << subs("demo", 255) << QStringList{"frmSubmasters/lblScene_0=2"}
                                 << QStringLiteral("Cue ") + QString::fromLatin1(u.answer) + none;
        QTest::newRow("8 an empty answer")
            << upWithCue2 << subs("demo", 255) << QStringList{"assign 0"} << Way::Steady << subs("demo", 255)
            << QStringList{"frmSubmasters/lblScene_0=2"} << QString();
        QTest::newRow("8 cue 3, which exists, is assigned")
            << upWithCue2 << subs("demo", 255) << QStringList{"assign 0 3"} << Way::Free
            << subs("demo", 255, "3") << QStringList{"frmSubmasters/lblScene_0=3"} << QString();
    }

    void theStageMovesOnlyAsTheOperatorAsks()
    {
        QFETCH(QStringList, arrange);
        QFETCH(Mix, before);
        QFETCH(QStringList, act);
        QFETCH(Way, way);
        QFETCH(Mix, after);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        Stage stage;
        QVERIFY(stage.demo.ready() && stage.copied);
        QTRY_VERIFY(Stage::shownWindow(QStringLiteral("frmRun")));
        QVERIFY(stage.settle());
        QVERIFY(stage.performAll(arrange));
        const PtyWidget& widget = stage.demo.widget;
        const QByteArray frameBefore = stage.slotsOf(before);
        QCOMPARE(lastFrame(widget.received()), frameOf(frameBefore));

        const qsizetype mark = widget.received().size();
        QVERIFY(stage.performAll(act));
        const QList<QByteArray> frames = framesIn(widget.received().mid(mark));
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.last(), stage.slotsOf(after));

        // The frames on the way: none but the one from before, or only mixes on the crossfader's
        // way from where it stood to where it stands now.
        QList<QByteArray> allowed{frameBefore};
        if (way == Way::Along) {
            for (int q = std::min(before.crossfader, after.crossfader);
                 q <= std::max(before.crossfader, after.crossfader); ++q) {
                Mix between = before;
                between.crossfader = q;
                allowed << stage.slotsOf(between);
            }
        }
        if (way != Way::Free)
            for (qsizetype i = 0; i < frames.size(); ++i)
                QVERIFY2(allowed.contains(frames[i]),
                         qPrintable(QStringLiteral("frame %1 of %2").arg(i).arg(frames.size())));

        for (const QString& item : shown)
            QCOMPARE(stage.shownText(item.section(u'=', 0, 0)), item.section(u'=', 1));
        QCOMPARE(stage.demo.fakes.dialogs.messages, message.isEmpty() ? QStringList() : QStringList{message});
    }
};

QTEST_MAIN(TestLiveSafety)
#include "test_live_safety.moc"
