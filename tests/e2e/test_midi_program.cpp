#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "support/FakePlatform.h"
#include "support/PtyWidget.h"
#include "support/UsbProFrames.h"
#include "windows/WindowSet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using usbpro_frames::framesIn;
using usbpro_frames::mixedSlots;

// The whole console in this process with a DMX USB Pro on a pseudo-terminal and a MIDI fader box
// on fake ports (the build machines have no ALSA sequencer): what the box sends reaches the widget.
class TestMidiProgram : public QObject {
    Q_OBJECT
private slots:
    void aFaderBoxAndMidiShowControlReachTheWidget()
    {
        PtyWidget widget;
        QVERIFY(widget.ok());
        qputenv("LANTERNWORKS_SERIAL_DEVICE", widget.slavePath().toLocal8Bit());
        QTemporaryDir workDir; // no show: every fader starts off
        QVERIFY(QDir::setCurrent(workDir.path()));

        FakePlatform fake;
        fake.settings.values[QStringLiteral("DeviceType")] = QStringLiteral("DMXUSBpro");
        fake.settings.values[QStringLiteral("PortNumber")] = QStringLiteral("1");
        fake.settings.values[QStringLiteral("MidiInputPort")] = QStringLiteral("Fader Box:0");
        fake.settings.values[QStringLiteral("MidiOutputPort")] = QStringLiteral("Fader Box:0");
        ConsoleProgram program(fake.platform());
        program.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible(),
                                 20000);
        // The stored ports open once the console is up; the motorised faders get the console's state.
        QTRY_COMPARE_WITH_TIMEOUT(fake.midi.openInputName, QStringLiteral("Fader Box:0"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!fake.midi.sent.empty(), 5000);
        const int channels = program.console().numChannels();
        QTRY_VERIFY_WITH_TIMEOUT(!framesIn(widget.received()).isEmpty(), 20000);

        // Controllers 1 and 3 on MIDI channel 1: Scene A channels 1 (full) and 3 (64 of 127).
        fake.midi.deliver(QByteArray::fromHex("b0017f03"));
        fake.midi.deliver(QByteArray::fromHex("40"));
        const QByteArray lit = mixedSlots(channels, {{1, 100}, {3, 50}});
        QTRY_VERIFY_WITH_TIMEOUT(framesIn(widget.received()).contains(lit), 5000);

        // MSC ALL_OFF to all devices is a blackout, RESTORE ends it.
        widget.takeReceived();
        fake.midi.deliver(QByteArray::fromHex("f07f7f020108f7"));
        QTRY_VERIFY_WITH_TIMEOUT(framesIn(widget.received()).endsWith(QByteArray(512, '\0')), 5000);
        QVERIFY(program.console().blackout);
        fake.midi.deliver(QByteArray::fromHex("f07f7f020109f7"));
        QTRY_VERIFY_WITH_TIMEOUT(framesIn(widget.received()).endsWith(lit), 5000);
    }
};

QTEST_MAIN(TestMidiProgram)
#include "test_midi_program.moc"
