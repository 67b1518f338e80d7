#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/DemoShowMix.h"
#include "support/DemoShowOnUsbPro.h"
#include "windows/FadersWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

namespace {

QByteArray mixedFrame(const Console& console)
{
    return QByteArray(reinterpret_cast<const char*>(console.dmxOut.data() + 1), Console::kSlots);
}

// The whole console in this process on fakes, the demo show loaded at start: the run console's
// keys pressed wherever the keyboard is.
struct KeyedConsole {
    KeyedConsole()
    {
        fakes.clock.now = 1'000'000;
        program.start();
    }
    ~KeyedConsole()
    {
        fakes.dialogs.yesNoAnswers = {false, false};
        program.windows().closeFadersWindow();
        program.finish();
    }
    // The window shown and active, and the control the keyboard is in (the window itself when
    // none has the focus).
    QWidget* keyboardIn(const char* name)
    {
        QWidget* w = program.windows().showWindow(QString::fromLatin1(name));
        if (!w)
            return nullptr;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        return QApplication::focusWidget() ? QApplication::focusWidget() : w;
    }

    DemoShowFolder folder;
    FakePlatform fakes;
    ConsoleProgram program{fakes.platform()};
    Console& console = program.console();
};

} // namespace

class TestStageKeys : public QObject {
    Q_OBJECT
private slots:
    void theKeysMoveTheStageFromEveryWindow_data()
    {
        QTest::addColumn<QString>("window");
        using namespace window_names;
        for (const char* name :
             {kFaders, kRunConsole, kCueList, kOutputMonitor, kCommandLine, kSubmasters, kPatch, kPlan})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void theKeysMoveTheStageFromEveryWindow()
    {
        QFETCH(QString, window);
        KeyedConsole c;
        QVERIFY(c.folder.copied);
        Console& console = c.console;
        QTRY_VERIFY(c.program.windows().fadersWindow() && c.program.windows().fadersWindow()->isVisible());
        const QByteArray show = mixedSlotsOfShow(c.folder.showPath());
        const QByteArray dark =
            mixedSlotsOfShow(c.folder.showPath(), 0, [](Console& d) { d.blackout = true; });
        QVERIFY(show != dark);
        QTRY_COMPARE(mixedFrame(console), show);

        QWidget* keys = c.keyboardIn(qPrintable(window));
        QVERIFY(keys);
        QTest::keyClick(keys, Qt::Key_F8); // Blackout
        QCOMPARE(mixedFrame(console), dark);
        QTest::keyClick(keys, Qt::Key_F8);
        QCOMPARE(mixedFrame(console), show);

        QTest::keyClick(keys, Qt::Key_F12); // Go: the fade follows the clock
        QVERIFY(console.fadeState != 0);
        QTest::keyClick(keys, Qt::Key_Pause); // Hold: the clock runs on, the stage stays
        c.fakes.clock.now += 1000;
        QTest::qWait(50);
        QCOMPARE(console.crossfader(), 0);
        QTest::keyClick(keys, Qt::Key_Pause); // and on again
        c.fakes.clock.now += 1000;
        QTRY_VERIFY(console.crossfader() > 0);
        QVERIFY(mixedFrame(console) != show);

        QTest::keyClick(keys, Qt::Key_F10); // Cut: the fade ends at once
        QTRY_COMPARE(console.fadeState, 0);
        QCOMPARE(console.crossfader(), 255);
        QTest::keyClick(keys, Qt::Key_F11); // Back: the first cue again
        QTRY_COMPARE(console.crossfader(), 0);
        QTRY_COMPARE(mixedFrame(console), show);
        QVERIFY(c.fakes.dialogs.questions.isEmpty());
    }

    // The keys type nothing, so the command text keeps what is typed there, blanks included, and
    // the stage answers the keys all the same.
    void typingInTheCommandTextKeepsEveryCharacter()
    {
        KeyedConsole c;
        QTRY_VERIFY(c.program.windows().fadersWindow() && c.program.windows().fadersWindow()->isVisible());
        QWidget* keys = c.keyboardIn(window_names::kCommandLine);
        auto* text = qobject_cast<QPlainTextEdit*>(keys);
        QVERIFY(text);
        QTest::keyClicks(text, QStringLiteral("1 / 5"));
        QTest::keyClick(text, Qt::Key_F8);
        QVERIFY(c.console.blackout);
        QTest::keyClicks(text, QStringLiteral(" @ 70"));
        QCOMPARE(text->toPlainText(), QStringLiteral("1 / 5 @ 70"));
        QTest::keyClick(text, Qt::Key_F8);
        QVERIFY(!c.console.blackout);
    }
};

QTEST_MAIN(TestStageKeys)
#include "test_stage_keys.moc"
