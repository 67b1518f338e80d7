#include "platform/gui/ColourScheme.h"
#include "CueListFixture.h"
#include "support/PaintCounter.h"
#include "platform/gui/Twips.h"
#include "platform/gui/UpDownSpinner.h"
#include "playback/RunConsole.h"
#include "playback/RunConsoleWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <QToolButton>
#include <memory>

using twips::toPx;

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(toPx(left), toPx(top), toPx(width), toPx(height));
}

// The run console window over a four-cue show with cue 1 in Scene A and cue 2 in Scene B.
struct Windowed : CueListFixture {
    Windowed() : CueListFixture(4, threeCues())
    {
        table().loadSceneA(QStringLiteral("1"));
        table().loadSceneB(QStringLiteral("2"));
        open();
    }
    void open()
    {
        window = std::make_unique<RunConsoleWindow>(run, console);
        window->show();
        window->activateWindow();
    }
    template <typename W = QWidget> W* control(const char* name) { return window->findChild<W*>(name); }
    QString text(const char* name) { return control<QLabel>(name)->text(); }
    bool blackoutFrameShown() { return control("pictBlackout")->isVisible(); }

    RunConsole run{console, fakes.clock, fakes.dialogs};
    std::unique_ptr<RunConsoleWindow> window;
};

} // namespace

class TestRunConsoleWindow : public QObject {
    Q_OBJECT
private slots:
    void theWindowAsDesigned()
    {
        Windowed w;
        QCOMPARE(w.window->objectName(), QStringLiteral("frmRun"));
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Run Console"));
        QCOMPARE(w.window->size(), QSize(toPx(3645), toPx(4665)));
        QCOMPARE(w.window->minimumSize(), w.window->maximumSize()); // a fixed border
        QVERIFY(!(w.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.window->windowFlags() & Qt::WindowCloseButtonHint);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QRect>("place");
        const auto row = [](const char* name, const char* parent, const char* caption, const char* tip, int l,
                            int t, int wd, int h) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                                << QString::fromLatin1(caption) << QString::fromLatin1(tip)
                                << twipsRect(l, t, wd, h);
        };
        row("Frame1", "frmRun", "Crossfader", "", 15, 15, 2370, 4305);
        row("cmdSceneA", "Frame1", "Scene A:", "Load a cue into scene A", 60, 240, 915, 255);
        row("lblSceneA", "Frame1", "1", "cue number", 1020, 240, 555, 255);
        row("cmdSaveA", "Frame1", "Save", "Save scene A as a cue", 1590, 255, 675, 255);
        row("lblSceneNameA", "Frame1", "Warm", "", 45, 570, 2265, 240);
        row("sliderXfader", "Frame1", "", "", 210, 930, 675, 2655);
        row("cmdGo", "Frame1", "&Go", "start crossfade", 1005, 1440, 630, 315);
        row("cmdBack", "Frame1", "&Back", "cut back to prev scene", 1020, 1800, 615, 315);
        row("cmdCut", "Frame1", "&Cut", "immediate cut to next scene", 1020, 2160, 555, 315);
        row("lblTime", "Frame1", "", "", 1020, 2475, 495, 195);
        row("Label1", "Frame1", "Fade Time", "", 1020, 2820, 795, 195);
        row("txtRate", "Frame1", "5", "crossfade time in seconds", 960, 3060, 450, 315);
        row("UpDown1", "Frame1", "", "", 1425, 3060, 210, 315);
        row("cmdSceneB", "Frame1", "Scene B:", "Load a cue into scene B", 60, 3660, 915, 255);
        row("lblSceneB", "Frame1", "2", "cue number", 1020, 3660, 555, 255);
        row("cmdSaveB", "Frame1", "Save", "Save scene B as a cue", 1635, 3675, 675, 255);
        row("lblSceneNameB", "Frame1", "Cold", "", 120, 3945, 2205, 270);
        row("Frame2", "frmRun", "Grand Master", "", 2370, 15, 1260, 4305);
        row("sliderGrandMaster", "Frame2", "", "", 330, 330, 555, 3210);
        row("cmdBlackout", "Frame2", "Black&out", "", 225, 3675, 795, 375);
        row("pictBlackout", "Frame2", "", "", 165, 3615, 915, 495);
        row("StatusBar1", "frmRun", "", "", 0, 4350, 3645, 315);
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        QFETCH(QRect, place);
        Windowed w;
        QWidget* widget = w.window->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        if (auto* label = qobject_cast<QLabel*>(widget); label && name == QLatin1String("Label1")) {
            // A caption is widened to its text where the designed width would clip it.
            QCOMPARE(widget->pos(), place.topLeft());
            QCOMPARE(widget->width(), std::max(place.width(), label->sizeHint().width()));
        } else {
            QCOMPARE(widget->geometry(), place);
        }
        QCOMPARE(widget->toolTip(), tip);
        QString shown;
        if (auto* button = qobject_cast<QPushButton*>(widget))
            shown = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(widget))
            shown = frame->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        QCOMPARE(shown, caption);
    }

    void controlsShowAndForward()
    {
        Windowed w;
        auto* crossfader = w.control<QSlider>("sliderXfader");
        auto* grandMaster = w.control<QSlider>("sliderGrandMaster");
        for (QSlider* slider : {crossfader, grandMaster}) {
            QCOMPARE(slider->orientation(), Qt::Vertical);
            QCOMPARE(slider->minimum(), 0);
            QCOMPARE(slider->maximum(), 255);
            QVERIFY(slider->invertedAppearance()); // 0 at the top
        }
        QCOMPARE(w.control<QLineEdit>("txtRate")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(w.control<QLabel>("lblSceneA")->font().bold());

        // The operator moves the masters: the store follows and the mixer runs.
        crossfader->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(w.console.crossfader(), 255);
        QCOMPARE(w.console.dmxOut[2], 127); // Scene B: cue 2 has channel 2 at 50 %
        grandMaster->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(w.console.grandMaster(), 255);
        QCOMPARE(w.console.dmxOut[2], 0);

        // The fade moves the slider and counts down; the Up arrow steps the fade time.
        w.run.moveCrossfader(0);
        QTest::mouseClick(w.control<UpDownSpinner>("UpDown1")->upButton(), Qt::LeftButton);
        QCOMPARE(w.control<QLineEdit>("txtRate")->text(), QStringLiteral("5.5"));
        QTest::mouseClick(w.control<QPushButton>("cmdGo"), Qt::LeftButton);
        QCOMPARE(w.run.fadeTimeMs(), 5500);
        w.fakes.clock.advance(2750);
        w.run.tick();
        QCOMPARE(crossfader->value(), 127);
        QCOMPARE(w.text("lblTime"), QStringLiteral("2.8"));

        // Typing a fade time.
        auto* rate = w.control<QLineEdit>("txtRate");
        rate->selectAll();
        QTest::keyClicks(rate, QStringLiteral("12"));
        QCOMPARE(w.console.fadeTimeText, QStringLiteral("12"));

        // Scene buttons ask for a cue; the labels follow what is loaded.
        w.fakes.dialogs.promptAnswers = {QStringLiteral("3")};
        QTest::mouseClick(w.control<QPushButton>("cmdSceneB"), Qt::LeftButton);
        QCOMPARE(w.fakes.dialogs.promptTitles.last(), QStringLiteral("Load Cue"));
        QCOMPARE(w.text("lblSceneB"), QStringLiteral("3"));
        QCOMPARE(w.text("lblSceneNameB"), QStringLiteral("Blue"));
        QCOMPARE(rate->text(), QStringLiteral("2"));

        // A click on a scene name renames the scene.
        w.fakes.dialogs.promptAnswers = {QStringLiteral("Dawn")};
        QTest::mouseClick(w.control("lblSceneNameA"), Qt::LeftButton);
        QCOMPARE(w.fakes.dialogs.promptTitles.last(), QStringLiteral("Scene A"));
        QCOMPARE(w.text("lblSceneNameA"), QStringLiteral("Dawn"));
    }

    // The scene names and the blackout frame take their dark forms when the colours switch, and
    // their classic ones back.
    void followsTheColourScheme()
    {
        Windowed w;
        QWidget* name = w.control("lblSceneNameA");
        QWidget* frame = w.control("pictBlackout");
        QCOMPARE(name->palette().color(QPalette::Window), QColor(255, 255, 255));
        colour_scheme::apply(ColourScheme::Dark);
        const ColourPair dark = colour_scheme::colours(ColourScheme::Dark, SchemeColour::SceneName);
        QCOMPARE(name->palette().color(QPalette::Window), dark.back);
        QCOMPARE(name->palette().color(QPalette::WindowText), dark.text);
        const QImage shown = name->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() - 2, shown.height() / 2), dark.back);
        QCOMPARE(frame->palette().color(QPalette::Window), colour_scheme::blackoutFrame(ColourScheme::Dark));
        colour_scheme::apply(ColourScheme::Classic);
        QCOMPARE(name->palette().color(QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(255, 0, 0));
    }

    void theRedFrameShowsOnlyDuringBlackout()
    {
        Windowed w;
        auto* button = w.control<QPushButton>("cmdBlackout");
        QWidget* frame = w.control("pictBlackout");
        // Behind the button and 60 twips larger on every side.
        QCOMPARE(frame->geometry(), twipsRect(225 - 60, 3675 - 60, 795 + 120, 375 + 120));
        const QObjectList order = button->parentWidget()->children();
        QVERIFY(order.indexOf(frame) < order.indexOf(button));
        QCOMPARE(frame->palette().color(QPalette::Window), QColor(255, 0, 0));

        QVERIFY(!w.blackoutFrameShown());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(w.console.blackout);
        QVERIFY(w.blackoutFrameShown());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!w.console.blackout);
        QVERIFY(!w.blackoutFrameShown());
        // A blackout set elsewhere (Exit) shows with the mixer run.
        w.console.blackout = true;
        w.console.updateLevels();
        QVERIFY(w.blackoutFrameShown());
    }

    // The window sees Ctrl+G, B, C and O before its controls, and the control still gets the key.
    void controlKeysReachTheRunConsoleAndTheFocusedControl()
    {
        Windowed w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto* rate = w.control<QLineEdit>("txtRate");
        rate->setFocus();
        rate->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("before"));

        QTest::keyClick(rate, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(w.run.fadeRunning());
        QCOMPARE(w.console.fadeState, 1);

        // Ctrl+C cuts the fade, and the box copies its text as it always does.
        QTest::keyClick(rate, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("5"));
        w.run.tick();
        QVERIFY(!w.run.fadeRunning());
        QCOMPARE(w.console.crossfader(), 255);

        // Ctrl+B cuts back.
        QTest::keyClick(rate, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.console.fadeState, 2);
        w.run.tick();
        QCOMPARE(w.console.crossfader(), 0);
    }

    void aKeyPassedOnToTheWindowActsOnce()
    {
        Windowed w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // A button leaves Ctrl+O to its parents; blackout still toggles once, not once per parent.
        auto* go = w.control<QPushButton>("cmdGo");
        go->setFocus();
        QSignalSpy toggles(&w.console, &Console::runDisplayChanged);
        QTest::keyClick(go, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(toggles.count(), 1);
        QVERIFY(w.console.blackout);
        QVERIFY(w.blackoutFrameShown());
        // A held key does not repeat it.
        QTest::keyPress(go, Qt::Key_O, Qt::ControlModifier);
        QTest::simulateEvent(go, true, Qt::Key_O, Qt::ControlModifier, QString(), true);
        QTest::keyRelease(go, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!w.console.blackout);
        // Other keys, and the letters without Ctrl, do nothing.
        QTest::keyClick(go, Qt::Key_G);
        QTest::keyClick(go, Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!w.run.fadeRunning());
    }

    // Alt and the underlined letter press the button (which shows the press briefly first).
    void accessKeysPressTheButtons()
    {
        Windowed w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto* rate = w.control<QLineEdit>("txtRate");
        rate->setFocus();
        QTest::keyClick(rate, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(w.console.blackout);
        QTest::keyClick(rate, Qt::Key_G, Qt::AltModifier);
        QTRY_VERIFY(w.run.fadeRunning());
        QCOMPARE(rate->text(), QStringLiteral("5"));
    }

    // Closing the window is closing a view: the fade runs on to its end, and the window comes back
    // showing the masters, scenes, names, fade time and blackout in force.
    // During a fade a step of the crossfader repaints the crossfader alone, and a new tenth of
    // the time left the time alone: not the frame, the window or the buttons behind them.
    void aFadeRepaintsOnlyWhatChanged()
    {
        Windowed w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.run.setFadeTimeText(QStringLiteral("20"));
        w.run.go();
        w.fakes.clock.advance(10);
        w.run.tick();
        QTest::qWait(50); // every paint of the set-up is done
        PaintCounter counter;
        counter.watchAll(w.window.get());
        const std::int64_t start = w.fakes.clock.now - 10;
        const auto tickAt = [&](std::int64_t ms) {
            counter.paints.clear();
            w.fakes.clock.now = start + ms;
            w.run.tick();
            QTest::qWait(40); // a display frame and more
            return counter.paints;
        };
        // 60 ms: 19.9 s left, the crossfader still at 0 (its first step of 255 in 20 s is at 79 ms).
        QCOMPARE(tickAt(60), (std::map<QString, int>{{QStringLiteral("lblTime"), 1}}));
        QCOMPARE(w.text("lblTime"), QStringLiteral("19.9"));
        // 80 ms: the crossfader's first step, the time still 19.9.
        QCOMPARE(tickAt(80), (std::map<QString, int>{{QStringLiteral("sliderXfader"), 1}}));
        QCOMPARE(w.control<QSlider>("sliderXfader")->value(), 1);
        QCOMPARE(tickAt(81), (std::map<QString, int>{}));
    }

    void closingDuringAFadeAndComingBack()
    {
        Windowed w;
        w.run.moveGrandMaster(60);
        w.run.toggleBlackout();
        w.fakes.dialogs.promptAnswers = {QStringLiteral("Sunrise")};
        w.run.nameScene(RunConsole::Scene::A);
        w.run.go();
        w.fakes.clock.advance(1000);
        w.run.tick();
        const int crossfader = w.console.crossfader();
        QVERIFY(w.window->close());
        w.window.reset();
        QVERIFY(w.run.fadeRunning());
        QCOMPARE(w.console.crossfader(), crossfader);
        QCOMPARE(w.console.grandMaster(), 60);

        w.open();
        QCOMPARE(w.control<QSlider>("sliderXfader")->value(), crossfader);
        QCOMPARE(w.control<QSlider>("sliderGrandMaster")->value(), 60);
        QCOMPARE(w.text("lblSceneNameA"), QStringLiteral("Sunrise"));
        QVERIFY(w.blackoutFrameShown());
        QCOMPARE(w.text("lblTime"), w.run.timeText());
        QVERIFY(!w.text("lblTime").isEmpty());
        w.fakes.clock.advance(10000);
        w.run.tick();
        QCOMPARE(w.control<QSlider>("sliderXfader")->value(), 255);
        QCOMPARE(w.text("lblSceneA"), QStringLiteral("3"));
        QCOMPARE(w.text("lblSceneB"), QStringLiteral("2"));
        QCOMPARE(w.text("lblTime"), QStringLiteral(".0"));
    }
};

QTEST_MAIN(TestRunConsoleWindow)
#include "test_runconsolewindow.moc"
