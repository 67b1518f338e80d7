#include "ConsoleProgram.h"
#include "support/FakePlatform.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

// Arrange All Windows with the real windows on the screen this process has: CTest runs it on
// offscreen screens of 1280x720, 1366x768, 1600x900 and 1920x1080 (tests/fixtures/screens) and
// on the platform's default one. Every window's whole frame ends on the screen, and the windows
// that come to the front last (the command line, then the submasters) leave the keypad's Enter
// and the submaster faders uncovered.
class TestArrangeScreens : public QObject {
    Q_OBJECT
private slots:
    void everyWindowIsWhollyOnTheScreen()
    {
        QTemporaryDir work, state;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work.path());
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        FakePlatform fake;
        fake.settings.values["DeviceType"] = "None";
        fake.settings.values["currentShow"] = QString();
        ConsoleProgram program(fake.platform());
        program.start();
        WindowSet& windows = program.windows();
        QTRY_VERIFY_WITH_TIMEOUT(windows.fadersWindow() && windows.fadersWindow()->isVisible(), 20000);

        windows.fadersWindow()->findChild<QAction*>(QStringLiteral("mnuArrange"))->trigger();
        QTest::qWait(100);
        const QRect screen = windows.fadersWindow()->screen()->availableGeometry();
        qInfo() << "screen" << screen;
        using namespace window_names;
        QWidget* command = windows.window(QString::fromLatin1(kCommandLine));
        QWidget* submasters = windows.window(QString::fromLatin1(kSubmasters));
        for (QWidget* w :
             {windows.window(QString::fromLatin1(kCueList)), static_cast<QWidget*>(windows.fadersWindow()),
              windows.window(QString::fromLatin1(kRunConsole)),
              windows.window(QString::fromLatin1(kOutputMonitor)), command, submasters}) {
            QVERIFY(w && w->isVisible());
            qInfo() << w->objectName() << w->frameGeometry();
            QVERIFY2(screen.contains(w->frameGeometry()), qPrintable(w->objectName()));
        }
        QVERIFY(!command->frameGeometry().intersects(submasters->frameGeometry()));
        const auto onScreen = [&](const QWidget* child) {
            return screen.contains(QRect(child->mapToGlobal(QPoint(0, 0)), child->size()));
        };
        QAbstractButton* enter = nullptr;
        for (QAbstractButton* key : command->findChildren<QAbstractButton*>())
            if (key->text() == u"Enter")
                enter = key;
        QVERIFY(enter && enter->isVisible() && onScreen(enter));
        const auto faders = submasters->findChildren<QScrollBar*>(QStringLiteral("Scroller_0"));
        QVERIFY(!faders.isEmpty() && faders.first()->isVisible() && onScreen(faders.first()));

        windows.requestClose();
        QTRY_VERIFY_WITH_TIMEOUT(!windows.fadersWindow(), 10000);
        program.finish();
        QDir::setCurrent(previous);
        qunsetenv("XDG_STATE_HOME");
    }
};

QTEST_MAIN(TestArrangeScreens)
#include "test_arrange_screens.moc"
