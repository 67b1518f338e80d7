#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/FakePlatform.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

// The console as the program wires it: the submaster window is built hidden at start-up, F6 shows
// it, and a submaster's level travels through the mixer to the frame.
class TestSubmastersProgram : public QObject {
    Q_OBJECT
private slots:
    void theWindowMenuShowsTheBankAndItsLevelsReachTheFrame()
    {
        QTemporaryDir workDir;
        QVERIFY(workDir.isValid());
        QVERIFY(QDir::setCurrent(workDir.path())); // no default show here: the console starts empty
        FakePlatform fake;
        ConsoleProgram program(fake.platform());
        program.start();
        QTRY_VERIFY(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible());

        const QString name = QString::fromLatin1(window_names::kSubmasters);
        QWidget* built = program.windows().window(name);
        QVERIFY(built);
        QVERIFY(!built->isVisible());
        program.windows().fadersWindow()->findChild<QAction*>("mnuSubmasters")->trigger();
        QWidget* window = program.windows().window(name);
        QCOMPARE(window, built);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QString(" 16 Submasters"));

        Console& console = program.console();
        console.setFaderPosition(2, 0);
        console.cueTable().recordCue("A", "1", "", "");
        console.setFaderPosition(2, 100);
        fake.dialogs.promptAnswers = {"1"};
        QTest::mousePress(window->findChild<QLabel*>("lblScene_0"), Qt::RightButton);
        QCOMPARE(fake.dialogs.prompts.last(), QString("Enter new scene for submaster  1"));
        window->findChild<QScrollBar*>("Scroller_0")->setValue(0);
        QCOMPARE(console.subLevel[0], 255);
        QCOMPARE(int(console.dmxOut[3]), 255);

        fake.dialogs.yesNoAnswers = {false}; // do not save the show
        program.windows().closeFadersWindow();
        QVERIFY(!program.windows().window(name));
        program.finish();
    }
};

QTEST_MAIN(TestSubmastersProgram)
#include "test_submasters_program.moc"
