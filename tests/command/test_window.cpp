/*
 * Tests the command window on its own. Each test builds a Fixture that wires a CommandWindow to a
 * recording command target, a fake help service and scripted dialogs, finds child widgets by
 * object name and drives them with simulated clicks and keys. The checks cover the static look
 * (names, captions, colours, fonts), where the keypad's keys sit, and how keys and typing build
 * one command text. They also cover how Enter runs that text, which calls the target records, and
 * what happens when a command re-enters the event loop or destroys the window. Tests that rely on
 * keyboard focus call show() first so the window is active.
 */
#include "command/CommandLine.h"
#include "command/CommandWindow.h"
#include "support/FakeHelp.h"
#include "support/RecordingCommandTarget.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QTest>
#include <memory>

namespace {

// A command window on a recording console, shown and active.
struct Fixture {
    // These three are declared before window, so they are built before it and destroyed after it;
    // the window's initializer takes references to them.
    RecordingCommandTarget target;
    FakeHelp help;
    ScriptedDialogs dialogs;
    std::unique_ptr<CommandWindow> window = std::make_unique<CommandWindow>(target, help, dialogs);

    // Lookups by object name return null when no child matches; keys() checks for that before
    // using the pointer.
    QPlainTextEdit* text() const { return window->findChild<QPlainTextEdit*>(QStringLiteral("txtCommand")); }
    QLabel* previous() const { return window->findChild<QLabel*>(QStringLiteral("txtPrev")); }
    // Keypad keys are named by index, e.g. index 16 looks up "cmdKey_16"; keys_data lists indices
    // 0 to 21.
    QPushButton* key(int index) const
    {
        return window->findChild<QPushButton*>(QStringLiteral("cmdKey_%1").arg(index));
    }
    QPushButton* button(const char* name) const
    {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    QRadioButton* option(int index) const
    {
        return window->findChild<QRadioButton*>(QStringLiteral("optScene_%1").arg(index));
    }
    void press(int keyIndex) const { QTest::mouseClick(key(keyIndex), Qt::LeftButton); }
    // Sends Return to whichever widget holds focus, so it only reaches the window after show() has
    // made it active.
    void enter() const { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    QString command() const { return text()->toPlainText(); }
    // characterCount() counts the closing paragraph separator, so the end of the text is count -
    // 1: for "1/5@70" the count is 7 and the caret must sit at 6.
    bool caretAtEndOfText() const
    {
        return text()->hasFocus() &&
               text()->textCursor().position() == text()->document()->characterCount() - 1;
    }
};

// Returns false if the window does not become active within QTest's default wait; callers wrap it
// in QVERIFY.
bool show(Fixture& f)
{
    f.window->show();
    f.window->activateWindow();
    return QTest::qWaitForWindowActive(f.window.get());
}

using Calls = QStringList;

} // namespace

class TestCommandWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so the default locale is the same for every test whatever the
    // machine's own settings are.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void window()
    {
        Fixture f;
        QCOMPARE(f.window->objectName(), QStringLiteral("frmCommand"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Lanternworks Command"));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(f.window->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
        QCOMPARE(f.text()->toolTip(), QStringLiteral("command line"));
        QCOMPARE(f.text()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        QVERIFY(f.text()->font().bold());
        QCOMPARE(f.previous()->toolTip(), QStringLiteral("previous command"));
        QCOMPARE(f.previous()->palette().color(QPalette::WindowText), QColor(0x00, 0xFF, 0x00));
        QVERIFY(f.previous()->wordWrap());
        QCOMPARE(f.option(0)->text(), QStringLiteral("Live scene"));
        QCOMPARE(f.option(0)->toolTip(), QStringLiteral("affect active (live) scene faders"));
        QCOMPARE(f.option(1)->text(), QStringLiteral("Blind scene"));
        QCOMPARE(f.option(1)->toolTip(), QStringLiteral("affect inactive (blind) scene"));
        QCOMPARE(f.option(1)->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(f.option(0)->isChecked());
        QCOMPARE(f.button("cmdGo")->text(), QStringLiteral("Go"));
        QCOMPARE(f.button("cmdRecord")->toolTip(), QStringLiteral("Record Cue"));
        QCOMPARE(f.button("cmdHelp")->text(), QStringLiteral("Help"));
    }

    // One row per keypad key. Digits have no tooltip and share a colour with Master, and Cue,
    // Speed and Master all expect the tooltip "Cue Number".
    void keys_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QColor>("colour");
        const QColor digit(0xC0, 0xC0, 0xFF), level(0xFF, 0xFF, 0xC0), select(0xFF, 0xE0, 0xC0),
            edit(0xE0, 0xE0, 0xE0);
        for (int d = 0; d <= 9; ++d)
            QTest::addRow("%d", d) << d << QString::number(d) << QString() << digit;
        QTest::newRow("point") << 10 << "."
                               << "decimal point" << level;
        QTest::newRow("at") << 11 << "@"
                            << "at level" << level;
        QTest::newRow("full") << 12 << "FL"
                              << "Full" << level;
        QTest::newRow("and") << 13 << "And"
                             << "and channel" << select;
        QTest::newRow("thru") << 14 << "Thru"
                              << "through channel" << select;
        QTest::newRow("except") << 15 << "Except"
                                << "except channel" << select;
        QTest::newRow("enter") << 16 << "Enter"
                               << "Press Enter to execute command" << QColor(0xFF, 0xFF, 0x80);
        QTest::newRow("backspace") << 17 << "Backspc"
                                   << "Backspace" << edit;
        QTest::newRow("clear") << 18 << "Clear"
                               << "Erase command line" << edit;
        QTest::newRow("cue") << 19 << "Cue"
                             << "Cue Number" << QColor(0xFF, 0xC0, 0xC0);
        QTest::newRow("speed") << 20 << "Speed"
                               << "Cue Number" << QColor(0xC0, 0xFF, 0xC0);
        QTest::newRow("master") << 21 << "Master"
                                << "Cue Number" << digit;
    }
    void keys()
    {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        QFETCH(QColor, colour);
        Fixture f;
        QPushButton* key = f.key(index);
        QVERIFY(key);
        QCOMPARE(key->text(), caption);
        QCOMPARE(key->toolTip(), toolTip);
        QCOMPARE(key->palette().color(QPalette::Button), colour);
        // Large type, made smaller only where the caption would not fit its key in this font.
        const QFontMetrics large([&] { QFont f = key->font(); f.setPointSizeF(13.5); return f; }());
        // The 6-pixel allowance decides the case: a caption that fits with 6 pixels spare must
        // keep 13.5 points, and any other must be smaller.
        if (large.horizontalAdvance(key->text()) + 6 <= key->width())
            QCOMPARE(key->font().pointSizeF(), 13.5);
        else
            QVERIFY(key->font().pointSizeF() < 13.5);
        // Whichever case held, the caption must fit the key's width in the font it actually has.
        QVERIFY(QFontMetrics(key->font()).horizontalAdvance(key->text()) <= key->width());
    }

    // Rows top to bottom, columns left to right, as the operator finds them.
    void layout()
    {
        Fixture f;
        // Key indices row by row, e.g. the top row is 7, 8, 9, @ (11) and Backspc (17); the last
        // row holds only Master (21) and Enter (16).
        const QList<QList<int>> rows{
            {7, 8, 9, 11, 17}, {4, 5, 6, 13, 18}, {1, 2, 3, 14, 19}, {12, 0, 10, 15, 20}, {21, 16}};
        // Starting from the text's bottom makes the first key row lie below the command text.
        int lastTop = f.text()->geometry().bottom();
        QVERIFY(f.previous()->geometry().bottom() < f.text()->geometry().top());
        for (const QList<int>& row : rows) {
            const int top = f.key(row[0])->y();
            QVERIFY(top > lastTop);
            int lastRight = -1;
            for (int index : row) {
                QCOMPARE(f.key(index)->y(), top);
                // Requiring x to exceed the previous key's right edge means keys in a row neither
                // overlap nor touch.
                QVERIFY(f.key(index)->x() > lastRight);
                lastRight = f.key(index)->geometry().right();
            }
            lastTop = f.key(row[0])->geometry().bottom();
        }
        // Master spans the three digit columns; Enter stands in the command column.
        QCOMPARE(f.key(21)->x(), f.key(1)->x());
        QCOMPARE(f.key(21)->geometry().right(), f.key(3)->geometry().right());
        QCOMPARE(f.key(16)->x(), f.key(19)->x());
        // Then the options, then Record (as wide as the digits), Go and Help.
        QVERIFY(f.option(0)->y() > lastTop);
        QCOMPARE(f.option(1)->y(), f.option(0)->y());
        QVERIFY(f.option(1)->x() > f.option(0)->x());
        QVERIFY(f.button("cmdRecord")->y() > f.option(0)->geometry().bottom());
        QCOMPARE(f.button("cmdRecord")->width(), f.key(21)->width());
        QCOMPARE(f.button("cmdGo")->x(), f.key(11)->x());
        QCOMPARE(f.button("cmdHelp")->x(), f.key(17)->x());
        // Each direct child must lie wholly inside the window; a failure names the widget that
        // sticks out.
        for (QWidget* w : f.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(f.window->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }

    // Typed and keyed characters share one command text; the focus and the caret come back to
    // the end of it after every key.
    void typingAndKeys()
    {
        Fixture f;
        QVERIFY(show(f));
        QTest::keyClicks(f.text(), QStringLiteral("1/5"));
        // Keyed @, 7 and 0 append "@70" to the typed "1/5", and the caret check after each press
        // shows the key returned focus to the text.
        for (int index : {11, 7, 0}) {
            f.press(index);
            QVERIFY(f.caretAtEndOfText());
        }
        QCOMPARE(f.command(), QStringLiteral("1/5@70"));
        // In order these keys type F, +, /, -, ., C, S and M, which gives the expected
        // "1/5@70F+/-.CSM".
        f.press(12);
        f.press(13);
        f.press(14);
        f.press(15);
        f.press(10);
        f.press(19);
        f.press(20);
        f.press(21);
        QCOMPARE(f.command(), QStringLiteral("1/5@70F+/-.CSM"));
        // Backspc removes only the last character, the M.
        f.press(17);
        QCOMPARE(f.command(), QStringLiteral("1/5@70F+/-.CS"));
        QVERIFY(f.caretAtEndOfText());
        f.press(18);
        QCOMPARE(f.command(), QString());
        QVERIFY(f.caretAtEndOfText());
        f.press(17); // Backspc on an empty text does nothing
        QCOMPARE(f.command(), QString());
    }

    void enterRunsTheCommand()
    {
        Fixture f;
        QVERIFY(show(f));
        QTest::keyClicks(f.text(), QStringLiteral("1/5@70"));
        QTest::keyClick(f.text(), Qt::Key_Return);
        // For "1/5@70" the target records "events", then one "fader A c 30" for each channel c
        // from 1 to 5, then "mix".
        Calls expected{"events"};
        for (int c = 1; c <= 5; ++c)
            expected << QStringLiteral("fader A %1 30").arg(c);
        QCOMPARE(f.target.calls, expected << "mix");
        // The previous-command label shows the text re-spaced, one blank after each token,
        // trailing blank included.
        QCOMPARE(f.previous()->text(), QStringLiteral("1 / 5 @ 70 "));
        QCOMPARE(f.command(), QString());
        QVERIFY(f.caretAtEndOfText());

        // The keypad's Enter does the same; an empty text still runs, but names no level: no
        // fader moves.
        f.target.calls.clear();
        // Keypad Enter on an empty text still records "events" and sets the previous-command label
        // to empty.
        f.press(16);
        QCOMPARE(f.previous()->text(), QString());
        QCOMPARE(f.target.calls, Calls{"events"});
        QVERIFY(f.caretAtEndOfText());
    }

    // Enter is the window's default key wherever the focus is; Ctrl+Enter breaks the line.
    void enterAnywhereCtrlEnterBreaksTheLine()
    {
        Fixture f;
        QVERIFY(show(f));
        QTest::keyClicks(f.text(), QStringLiteral("1"));
        // Ctrl+Return inserts a line break in the text instead of running it.
        QTest::keyClick(f.text(), Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(f.text(), QStringLiteral("2@50"));
        QCOMPARE(f.command(), QStringLiteral("1\n2@50"));
        f.button("cmdRecord")->setFocus();
        // Enter pressed on the Record button runs the command text and does not record a cue.
        QTest::keyClick(f.button("cmdRecord"), Qt::Key_Enter);
        QCOMPARE(f.previous()->text(), QStringLiteral("1 | [ 10] 2 @ 50 "));
        QCOMPARE(f.target.calls, (Calls{"events", "fader A 1 50", "mix"}));
        QCOMPARE(f.command(), QString());
    }

    void goThenEnter()
    {
        Fixture f;
        QVERIFY(show(f));
        // Go types "G" into the text; the target records "go" only when Enter runs it.
        QTest::mouseClick(f.button("cmdGo"), Qt::LeftButton);
        QCOMPARE(f.command(), QStringLiteral("G"));
        f.enter();
        QCOMPARE(f.target.calls, Calls{"go"});
        QCOMPARE(f.previous()->text(), QStringLiteral("Go  "));
    }

    void recordSevenEnter()
    {
        Fixture f;
        QVERIFY(show(f));
        // Runs "4" through the command line directly, not through the text; clearing the calls
        // afterwards leaves only what Record, 7 and Enter record.
        f.window->commandLine().execute(QStringLiteral("4"));
        f.target.calls.clear();
        QTest::mouseClick(f.button("cmdRecord"), Qt::LeftButton);
        f.press(7);
        f.press(16);
        // The recorded cue call comes before the "events" call of the run.
        QCOMPARE(f.target.calls, (Calls{"record A [ 7]", "events"}));
    }

    // An option sets the mode at once and types its letter; a scene token in a command shows the
    // option, and the text is empty afterwards.
    void sceneOptions()
    {
        Fixture f;
        QVERIFY(show(f));
        f.window->commandLine().execute(QStringLiteral("2"));
        f.target.calls.clear();
        // Clicking Blind leaves live mode at once, before any Enter, and also types "B".
        QTest::mouseClick(f.option(1), Qt::LeftButton);
        QVERIFY(!f.window->commandLine().parser().liveMode());
        QCOMPARE(f.command(), QStringLiteral("B"));
        f.enter();
        QCOMPARE(f.target.calls, Calls{"events"});
        QCOMPARE(f.command(), QString());
        QVERIFY(f.option(1)->isChecked());

        // A typed "l" that is run switches the option back to Live, and "3B" below switches it to
        // Blind again.
        QTest::keyClicks(f.text(), QStringLiteral("l"));
        f.enter();
        QVERIFY(f.option(0)->isChecked());
        QVERIFY(f.window->commandLine().parser().liveMode());
        QCOMPARE(f.command(), QString());
        QTest::keyClicks(f.text(), QStringLiteral("3B"));
        f.enter();
        QVERIFY(f.option(1)->isChecked());
        QCOMPARE(f.command(), QString());
    }

    // Whatever key or option the mouse clicks, the keyboard stays with the command text: typing
    // goes on into the command, and Space types a blank instead of pressing the key clicked last.
    void clicksLeaveTheKeyboardWithTheCommand()
    {
        Fixture f;
        QVERIFY(show(f));
        const QList<QAbstractButton*> buttons = f.window->findChildren<QAbstractButton*>();
        // 22 keypad keys plus five others: the two scene options, Go, Record and Help.
        QCOMPARE(buttons.size(), 22 + 5);
        for (QAbstractButton* button : buttons) {
            f.text()->clear();
            QTest::mouseClick(button, Qt::LeftButton);
            // After any click, keyboard focus must be back in the command text.
            QVERIFY2(QApplication::focusWidget() == f.text(), qPrintable(button->objectName()));
            const QString before = f.command();
            const qsizetype callsBefore = f.target.calls.size();
            // The spy is attached after the click, so it only counts presses caused by the typing
            // below.
            QSignalSpy pressed(button, &QAbstractButton::clicked);
            // The blank in "7 " is where a focused button would be pressed by Space; it must land
            // in the text instead.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7 "));
            QCOMPARE(f.command(), before + QStringLiteral("7 "));
            QCOMPARE(pressed.size(), 0);
            QCOMPARE(f.target.calls.size(), callsBefore);
        }
    }

    void help()
    {
        Fixture f;
        // With help available, Help opens the "command_syntax.htm" topic and shows no message;
        // without it, a single message box reports the failure.
        f.help.available = true;
        QTest::mouseClick(f.button("cmdHelp"), Qt::LeftButton);
        QCOMPARE(f.help.opened, QStringList{"command_syntax.htm"});
        QVERIFY(f.dialogs.messages.isEmpty());
        f.help.available = false;
        QTest::mouseClick(f.button("cmdHelp"), Qt::LeftButton);
        QCOMPARE(f.dialogs.messages, QStringList{"Could not open Lanternworks.chm help file"});
    }

    // A second Enter that waits among the pending events a command lets run is not run inside it.
    void secondEnterDuringACommand()
    {
        Fixture f;
        QVERIFY(show(f));
        // The hook pumps the event queue while the command runs, so the two posted key presses get
        // delivered in the middle of it.
        f.target.duringEvents = [] { QCoreApplication::processEvents(); };
        QTest::keyClicks(f.text(), QStringLiteral("1@50"));
        // Posted, not sent, so both presses wait in the queue until the hook's processEvents.
        QCoreApplication::postEvent(f.text(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(f.window.get(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier));
        f.press(16);
        // A single "events" call shows that neither queued Enter started a second run, not even
        // one on the emptied text.
        QCOMPARE(f.target.calls, (Calls{"events", "fader A 1 50", "mix"}));
        QCOMPARE(f.previous()->text(), QStringLiteral("1 @ 50 "));
        QCOMPARE(f.command(), QString());
    }

    // The window closing, and going away, while its command runs: the command finishes and
    // nothing touches the window.
    void windowGoesDuringACommand()
    {
        Fixture f;
        QVERIFY(show(f));
        // The hook destroys the window while its command is still running.
        f.target.duringEvents = [&f] { f.window.reset(); };
        QTest::keyClicks(f.text(), QStringLiteral("2/3@40"));
        f.press(16);
        QVERIFY(!f.window);
        // The run still completes, recording both faders and the closing "mix", after its window
        // is gone.
        QCOMPARE(f.target.calls, (Calls{"events", "fader A 2 60", "fader A 3 60", "mix"}));
    }

    // A very long line, blanks and all, runs and shows like any other.
    void veryLongLine()
    {
        Fixture f;
        QVERIFY(show(f));
        QString text;
        // Builds 100000 characters by repeating the 8-character pattern, so i = 8 gives '1' again
        // and i = 7 gives the tab.
        for (int i = 0; i < 100000; ++i)
            text += QChar(u"1+2 x@5\t"[i % 8]);
        f.text()->setPlainText(text);
        f.press(16);
        QCOMPARE(f.target.calls, (Calls{"events", "fader A 1 50", "fader A 2 50", "mix"}));
        // The re-spaced echo is longer than the input because it adds blanks between tokens.
        QVERIFY(f.previous()->text().size() > 100000);
        QCOMPARE(f.command(), QString());
    }

    // Closing discards the window's state: a new window starts live with no selection.
    void newWindowStartsAfresh()
    {
        Fixture f;
        // "3B" on the old window selects channels and switches it to blind before the window is
        // replaced.
        f.window->commandLine().execute(QStringLiteral("3B"));
        // make_unique builds the new window before the assignment destroys the old one, so both
        // exist for a moment on the same target.
        f.window = std::make_unique<CommandWindow>(f.target, f.help, f.dialogs);
        QVERIFY(f.window->commandLine().parser().liveMode());
        QVERIFY(f.window->commandLine().parser().selectedChannels().empty());
        QVERIFY(f.option(0)->isChecked());
    }
};

// QTEST_MAIN provides main(), creates the QApplication and runs each private slot as a test.
QTEST_MAIN(TestCommandWindow)
#include "test_window.moc"
