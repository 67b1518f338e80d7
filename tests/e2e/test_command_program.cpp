#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/FakePlatform.h"
#include "support/PtyWidget.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using usbpro_frames::framesIn;
using usbpro_frames::mixedSlots;

// The whole console in this process, on fake dialogs, settings and clock but with the real
// serial device layer talking to a DMX USB Pro on a pseudo-terminal: a command typed into the
// command window reaches the widget as one frame.
class TestCommandProgram : public QObject {
    Q_OBJECT
private slots:
    void aTypedCommandReachesTheWidget()
    {
        PtyWidget widget;
        QVERIFY(widget.ok());
        qputenv("LANTERNWORKS_SERIAL_DEVICE", widget.slavePath().toLocal8Bit());
        QTemporaryDir workDir; // no show to load: every fader starts off
        QVERIFY(QDir::setCurrent(workDir.path()));

        FakePlatform fake;
        fake.settings.values[QStringLiteral("DeviceType")] = QStringLiteral("DMXUSBpro");
        fake.settings.values[QStringLiteral("PortNumber")] = QStringLiteral("1");
        ConsoleProgram program(fake.platform());
        program.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible(), 20000);
        const int channels = program.console().numChannels();
        QVERIFY(channels >= 5);
        const QByteArray dark = mixedSlots(channels, {});
        QTRY_VERIFY_WITH_TIMEOUT(!framesIn(widget.received()).isEmpty(), 20000);
        QCOMPARE(framesIn(widget.received()).back(), dark);

        // F7 in the faders window's Window menu opens the command window.
        auto* menuItem =
            program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuCommandLine"));
        QVERIFY(menuItem);
        menuItem->trigger();
        QWidget* window = program.windows().window(QString::fromLatin1(window_names::kCommandLine));
        QVERIFY(window && window->isVisible());
        auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txtCommand"));
        QVERIFY(text);

        QTest::keyClicks(text, QStringLiteral("1/5@70"));
        const QByteArray before = widget.takeReceived();
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("txtPrev"))->text(),
                 QStringLiteral("1 / 5 @ 70 "));

        const QByteArray lit = mixedSlots(channels, {{1, 70}, {2, 70}, {3, 70}, {4, 70}, {5, 70}});
        QTRY_VERIFY_WITH_TIMEOUT(framesIn(before + widget.received()).contains(lit), 5000);
        // The frames go from dark to the five channels together: no frame shows part of the command.
        for (const QByteArray& frame : framesIn(before + widget.received()))
            QVERIFY(frame == dark || frame == lit);
        QCOMPARE(std::uint8_t(lit[0]), std::uint8_t(178)); // 70 % of 255, as the mixer rounds it
        QCOMPARE(program.console().faderLevel(4), 70);

        program.windows().requestClose();
        QTRY_VERIFY_WITH_TIMEOUT(!program.windows().fadersWindow(), 10000);
        program.finish();
    }
};

QTEST_MAIN(TestCommandProgram)
#include "test_command_program.moc"
