#include "command/CommandWindow.h"
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ShowCommands.h"
#include "help/HelpPages.h"
#include "platform/gui/HelpWindow.h"
#include "platform/gui/HelpWindowViewer.h"
#include "playback/CueListWindow.h"
#include "support/FakePlatform.h"
#include "support/RecordingCommandTarget.h"
#include "support/RecordingOutput.h"
#include "windows/FadersWindow.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// The console on fake services, except for the real help window and cue list window.
struct Rig {
    FakePlatform fake;
    HelpWindowViewer help{help_pages::folder()};
    Platform platform{fake.dialogs, fake.settings, fake.clock, help, fake.printer, fake.midi, fake.osc};
    RecordingOutput output;
    RecordingCommandTarget commandTarget;
    Console console;
    ShowCommands shows{console, fake.dialogs};
    WindowSet windows{console, platform};
    ConsoleLifecycle lifecycle{console, platform, output, windows};

    Rig()
    {
        console.setOutputRouting(&output);
        windows.setLifecycle(&lifecycle);
        windows.registerWindow(window_names::kCueList,
                               [this] { return new CueListWindow(console, shows, platform); });
        windows.registerWindow(window_names::kCommandLine,
                               [this] { return new CommandWindow(commandTarget, help, fake.dialogs); });
        windows.openFadersWindow();
    }
    void trigger(QWidget* window, const char* item) { window->findChild<QAction*>(item)->trigger(); }
    QString topic() const { return help.window() ? help.window()->currentTopic() : QString(); }
};
} // namespace

class TestHelpCallers : public QObject {
    Q_OBJECT
private slots:
    void eachWindowOpensItsTopicInOneHelpWindow()
    {
        Rig rig;
        rig.trigger(rig.windows.fadersWindow(), "mnuHelp");
        QCOMPARE(rig.topic(), QString("contents.htm"));
        HelpWindow* window = rig.help.window();
        QVERIFY(window->isVisible());

        rig.trigger(rig.windows.showWindow(window_names::kCueList), "mnuHelp");
        QCOMPARE(rig.topic(), QString("cuelist_window.htm"));
        QCOMPARE(rig.help.window(), window);

        QTest::mouseClick(
            rig.windows.showWindow(window_names::kCommandLine)->findChild<QPushButton*>("cmdHelp"),
            Qt::LeftButton);
        QCOMPARE(rig.topic(), QString("command_syntax.htm"));
        QCOMPARE(rig.help.window(), window);
        QVERIFY(rig.fake.dialogs.messages.isEmpty());
    }

    void closingTheFadersWindowClosesTheHelpWindow()
    {
        Rig rig;
        rig.trigger(rig.windows.fadersWindow(), "mnuHelp");
        QPointer<HelpWindow> window = rig.help.window();
        QVERIFY(window && window->isVisible());
        rig.windows.requestClose();
        QTRY_VERIFY(!rig.windows.fadersWindow());
        QVERIFY(!rig.help.window());
        QTRY_VERIFY(!window); // closed and gone
    }
};

QTEST_MAIN(TestHelpCallers)
#include "test_helpcallers.moc"
