#include "support/DemoShowMix.h"
#include "support/PtyWidget.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kStartPacket = QByteArray::fromHex("7E06010000E7");
const QByteArray kFrameHeader = QByteArray::fromHex("7E06010200");
constexpr int kFrameSize = 518;

// Settings that choose the DMX USB Pro on port 1.
bool writeSettings(const QString& configHome)
{
    if (!QDir().mkpath(configHome + QStringLiteral("/Lanternworks")))
        return false;
    QFile file(configHome + QStringLiteral("/Lanternworks/Lanternworks.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[Startup]\nDeviceType=DMXUSBpro\nPortNumber=1\n");
    return true;
}

// The program stops when the test ends, however the test ends.
struct RunningProgram {
    QProcess process;
    ~RunningProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

class TestUsbProProgram : public QObject {
    Q_OBJECT
private slots:
    void theProgramDrivesTheWidget()
    {
        PtyWidget widget;
        QVERIFY(widget.ok());
        QTemporaryDir home;
        QVERIFY(writeSettings(home.path() + QStringLiteral("/config")));
        // The demo show starts with its first cue in Scene A, so the frames carry real levels.
        for (const char* name : {"default.shw", "default.patch"})
            QVERIFY(QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + name, home.filePath(name)));
        const QByteArray mixed = mixedSlotsOfShow(home.filePath("default.shw"));
        QVERIFY(mixed.count('\0') < 512);

        RunningProgram program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
        // No %1: every port number names the emulated widget's device.
        env.insert(QStringLiteral("LANTERNWORKS_SERIAL_DEVICE"), widget.slavePath());
        program.process.setProcessEnvironment(env);
        program.process.setWorkingDirectory(home.path());
        program.process.setProcessChannelMode(QProcess::ForwardedChannels);
        program.process.start(QStringLiteral(LW_PROGRAM), {});
        QVERIFY(program.process.waitForStarted());

        // The start packet, then full frames: the opening frame, one per output tick and one per event.
        QVERIFY2(widget.waitForReceived(kStartPacket.size() + 3 * kFrameSize, 20000),
                 qPrintable(QStringLiteral("received %1 bytes").arg(widget.received().size())));
        const QByteArray received = widget.received();
        QCOMPARE(received.first(kStartPacket.size()), kStartPacket);

        // Every frame is whole, and once the console runs they carry the levels the mixer gives
        // for the loaded show.
        const QByteArray frames = received.sliced(kStartPacket.size());
        const int whole = int(frames.size() / kFrameSize);
        QVERIFY(whole >= 3);
        for (int i = 0; i < whole; ++i)
            QCOMPARE(frames.sliced(qsizetype(i) * kFrameSize, 5), kFrameHeader);
        const QByteArray expected = kFrameHeader + mixed + QByteArray::fromHex("E7");
        QCOMPARE(frames.sliced(qsizetype(whole - 1) * kFrameSize, kFrameSize), expected);
    }
};

QTEST_GUILESS_MAIN(TestUsbProProgram)
#include "test_usbpro_program.moc"
