#include "output/OlaOutput.h"
#include "platform/devices/LibOlaLink.h"
#include "support/DeviceDialogRig.h"
#include "support/OlaPeek.h"
#include "support/PrivateOlad.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

DmxFrame frameOf(int seed)
{
    DmxFrame frame{};
    for (int i = 0; i < kDmxSlots; ++i)
        frame[std::size_t(i)] = std::uint8_t(i * seed + 1);
    return frame;
}

// The console's OLA output on libola, sending to `universe` on `rpcPort`.
struct OlaRig {
    MemorySettings settings;
    ScriptedDialogs dialogs;
    LibOlaLink link;
    std::unique_ptr<OlaOutput> ola;

    OlaRig(unsigned universe, std::uint16_t rpcPort)
    {
        OlaChoice{universe, rpcPort}.write(settings);
        ola = std::make_unique<OlaOutput>(link, dialogs, settings);
    }
};

// What olad holds for the universe equals `frame`, within the wait.
bool oladHolds(OlaPeek& peek, unsigned universe, const DmxFrame& frame)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs) {
        if (peek.fetch(universe) == frame)
            return true;
        QTest::qWait(50);
    }
    return false;
}

void skipWithoutOlad()
{
    const QString missing = PrivateOlad::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

} // namespace

class TestOla : public QObject {
    Q_OBJECT
private slots:
    void oladAbsentAtStart()
    {
        QTcpSocket spare;
        spare.bind(QHostAddress::LocalHost, 0);
        const std::uint16_t port = spare.localPort();
        spare.close(); // nothing listens there now
        OlaRig rig(1, port);
        QElapsedTimer handed;
        handed.start();
        rig.ola->open();
        for (int i = 0; i < 20; ++i)
            rig.ola->takeFrame(frameOf(i));
        QVERIFY2(handed.elapsed() < 100, "opening and handing frames over must not wait on olad");
        QTRY_COMPARE_WITH_TIMEOUT(rig.dialogs.messages.size(), 1, kWaitMs);
        QCOMPARE(rig.dialogs.messages.first(),
                 QStringLiteral(
                     "The OLA daemon is not running (nothing answers on RPC port %1), so no output goes "
                     "to OLA. Start it with \"olad\", or as the system's service with \"sudo systemctl "
                     "start olad\". The console tries again every second and carries on by itself once "
                     "olad runs.")
                     .arg(port));
        QTest::qWait(2500); // two more attempts: still told once
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY(!rig.ola->connected());
        rig.ola->close();
        QVERIFY(!rig.ola->opened());
    }

    void framesReachOlad()
    {
        skipWithoutOlad();
        PrivateOlad olad;
        QVERIFY(olad.start());
        OlaPeek peek(olad.rpcPort());
        QVERIFY(peek.connected());
        QVERIFY(peek.patchDummy(3));
        OlaRig rig(3, olad.rpcPort());
        rig.ola->open();
        rig.ola->takeFrame(frameOf(3));
        QVERIFY(oladHolds(peek, 3, frameOf(3)));
        rig.ola->takeFrame(frameOf(5));
        rig.ola->takeFrame(frameOf(7));
        QVERIFY(oladHolds(peek, 3, frameOf(7)));
        QVERIFY(rig.ola->connected());
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // A frame handed over just before the output closes (Exit's blackout) still goes to olad (which
    // lets go of the universe once the console has disconnected).
    void theLastFrameBeforeTheCloseGoesOut()
    {
        skipWithoutOlad();
        PrivateOlad olad;
        QVERIFY(olad.start());
        OlaPeek peek(olad.rpcPort());
        QVERIFY(peek.connected());
        QVERIFY(peek.patchDummy(4));
        OlaRig rig(4, olad.rpcPort());
        for (int round = 1; round <= 5; ++round) {
            rig.ola->open();
            rig.ola->takeFrame(frameOf(round));
            QVERIFY(oladHolds(peek, 4, frameOf(round)));
            QTRY_VERIFY(rig.ola->framesSent() >= 1);
            const int sent = rig.ola->framesSent();
            rig.ola->takeFrame(DmxFrame{});
            rig.ola->close();
            // The blank frame, and perhaps a refresh of the look that fell due just before it.
            QVERIFY(rig.ola->framesSent() >= sent + 1);
            QVERIFY(rig.ola->framesSent() <= sent + 2);
        }
    }

    void oladKilledAndRestarted()
    {
        skipWithoutOlad();
        PrivateOlad olad;
        QVERIFY(olad.start());
        OlaRig rig(1, olad.rpcPort());
        QSignalSpy connection(rig.ola.get(), &OlaOutput::connectionChanged);
        {
            OlaPeek peek(olad.rpcPort());
            QVERIFY(peek.patchDummy(1));
            rig.ola->open();
            rig.ola->takeFrame(frameOf(2));
            QVERIFY(oladHolds(peek, 1, frameOf(2)));
        }
        olad.stop();
        // Frames go on while olad is gone: the loss is noticed and told once.
        for (int i = 0; i < 40 && rig.dialogs.messages.isEmpty(); ++i) {
            rig.ola->takeFrame(frameOf(10 + i));
            QTest::qWait(50);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.dialogs.messages.size(), 1, kWaitMs);
        QVERIFY(!rig.ola->connected());
        rig.ola->takeFrame(frameOf(9)); // the newest frame while olad is away

        QVERIFY(olad.start());
        OlaPeek peek(olad.rpcPort());
        QVERIFY(peek.patchDummy(1));
        // Resumed by itself, with the newest frame, though no new frame came.
        QVERIFY(oladHolds(peek, 1, frameOf(9)));
        QVERIFY(rig.ola->connected());
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QTRY_VERIFY(connection.count() >= 3); // up, down, up
        QCOMPARE(connection.last().first().toBool(), true);
    }

    // A steady look is handed to olad again and again, so that a node behind olad (or a client that
    // starts listening later) keeps getting it: at least twice a second, with nothing changed.
    void aSteadyLookKeepsReachingALateRecorder()
    {
        skipWithoutOlad();
        PrivateOlad olad;
        QVERIFY(olad.start());
        OlaPeek peek(olad.rpcPort());
        QVERIFY(peek.patchDummy(6));
        OlaRig rig(6, olad.rpcPort());
        rig.ola->open();
        rig.ola->takeFrame(frameOf(4));
        QVERIFY(oladHolds(peek, 6, frameOf(4)));
        QTest::qWait(1500); // the recorder comes late

        constexpr int kRecordMs = 3000;
        const std::vector<OlaPeek::Received> got = peek.record(6, kRecordMs);
        QVERIFY2(got.size() >= 2 * kRecordMs / 1000,
                 qPrintable(QStringLiteral("%1 frames in %2 ms").arg(got.size()).arg(kRecordMs)));
        std::int64_t previousMs = 0;
        for (const OlaPeek::Received& frame : got) {
            QVERIFY(frame.levels == frameOf(4));
            // Generous for a loaded machine, yet far below the 2.5 s after which nodes give up.
            QVERIFY2(frame.atMs - previousMs <= 1200, qPrintable(QString::number(frame.atMs - previousMs)));
            previousMs = frame.atMs;
        }
        QVERIFY(kRecordMs - previousMs <= 1200);
    }

    // olad restarted under a steady look: the output notices, connects again and hands the new
    // olad the frame in force, though the console changed nothing.
    void aRestartedOladGetsTheFrameBackUnasked()
    {
        skipWithoutOlad();
        PrivateOlad olad;
        QVERIFY(olad.start());
        OlaRig rig(2, olad.rpcPort());
        {
            OlaPeek peek(olad.rpcPort());
            QVERIFY(peek.patchDummy(2));
            rig.ola->open();
            rig.ola->takeFrame(frameOf(6));
            QVERIFY(oladHolds(peek, 2, frameOf(6)));
        }
        olad.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.ola->connected(), kWaitMs);
        QVERIFY(olad.start());
        OlaPeek peek(olad.rpcPort());
        QVERIFY(peek.patchDummy(2));
        QVERIFY(oladHolds(peek, 2, frameOf(6)));
        QVERIFY(rig.ola->connected());
        QCOMPARE(rig.dialogs.messages.size(), 1); // the loss, told once
    }

    void dialogChoosesOla()
    {
        DeviceDialogRig rig;
        QCOMPARE(rig.logic.olaUniverseText(), QStringLiteral("1"));
        QCOMPARE(rig.logic.olaPortText(), QStringLiteral("9010"));
        rig.logic.chooseOla();
        QVERIFY(rig.logic.olaSelected());
        QVERIFY(!rig.logic.usbProSelected());
        rig.logic.setOlaUniverseText(QStringLiteral("4"));
        rig.logic.setOlaPortText(QStringLiteral("9011"));
        rig.logic.ok();
        QCOMPARE(rig.console.deviceType, QStringLiteral("OLA"));
        QVERIFY(rig.ola.opened());
        QCOMPARE(OlaChoice::read(rig.settings), (OlaChoice{4, 9011}));
        rig.dispatch.closeOutputDevice();
        QVERIFY(!rig.ola.opened());
    }

    void dialogRefusesBadOlaFields_data()
    {
        QTest::addColumn<QString>("universe");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("universe text") << "one"
                                       << "9010"
                                       << "OLA not chosen: the OLA universe must be a whole number from 0 to "
                                          "2147483647: one";
        QTest::newRow("universe negative")
            << "-1"
            << "9010"
            << "OLA not chosen: the OLA universe must be a whole number from 0 to "
               "2147483647: -1";
        QTest::newRow("port 0") << "1"
                                << "0"
                                << "OLA not chosen: the RPC port must be a whole number from 1 to 65535: 0";
        QTest::newRow("port 70000")
            << "1"
            << "70000"
            << "OLA not chosen: the RPC port must be a whole number from 1 to 65535: 70000";
    }
    void dialogRefusesBadOlaFields()
    {
        QFETCH(QString, universe);
        QFETCH(QString, port);
        QFETCH(QString, message);
        DeviceDialogRig rig;
        rig.logic.chooseOla();
        rig.logic.setOlaUniverseText(universe);
        rig.logic.setOlaPortText(port);
        rig.logic.ok();
        QCOMPARE(rig.dialogs.messages, QStringList{message});
        QCOMPARE(rig.console.deviceType, QStringLiteral("OpenDMXUSB"));
        QVERIFY(!rig.ola.opened());
        QCOMPARE(OlaChoice::read(rig.settings), OlaChoice());
    }
};

QTEST_GUILESS_MAIN(TestOla)
#include "test_ola.moc"
