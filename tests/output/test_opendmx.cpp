#include "engine/Console.h"
#include "output/OpenDmxDriver.h"
#include "output/OutputDispatch.h"
#include "platform/devices/LibFtdiDevice.h"
#include "support/ManualClock.h"
#include "support/ManualMicroTimer.h"
#include "support/RecordingDeviceOutputView.h"
#include "support/RecordingFtdi.h"
#include "support/ScriptedDialogs.h"

#include <QTest>
#include <functional>

namespace {

const QStringList kOpenSequence{"open",     "reset",  "baud 250000", "line 8 2 0",
                                "flow off", "clrRts", "purge tx",    "purge rx"};
const QStringList kFrameCalls{"breakOn", "breakOff", "write 1", "write 512"};

// The driver with every fake around it.
struct Rig {
    Console console;
    RecordingFtdi ftdi;
    ScriptedDialogs dialogs;
    ManualClock clock;
    ManualMicroTimer timer;
    RecordingDeviceOutputView view;
    OpenDmxDriver driver{console, ftdi, dialogs, clock, timer};

    Rig() { driver.setDeviceOutputView(&view); }

    // Opens the driver and forgets the calls of the open.
    void openClean()
    {
        driver.initOpenDmx();
        QVERIFY(driver.isOpen());
        ftdi.clear();
    }
    // One output tick 50 ms after the last.
    void tick()
    {
        clock.advance(OutputDispatch::kTickMs);
        driver.writeOpenDmx();
    }
};

QByteArray slotsOf(const Console& console)
{
    return QByteArray(reinterpret_cast<const char*>(console.dmxOut.data() + 1), Console::kSlots);
}

// A message box runs the event loop while it is open, and the output tick goes on in it: this
// fake runs `whileOpen` (a few ticks) from inside each message, as the real box would.
struct ModalDialogs : ScriptedDialogs {
    std::function<void()> whileOpen;
    int depth = 0;
    void message(const QString& text) override
    {
        ScriptedDialogs::message(text);
        if (whileOpen && depth < 4) {
            ++depth;
            whileOpen();
            --depth;
        }
    }
};

} // namespace

class TestOpenDmx : public QObject {
    Q_OBJECT
private slots:
    void openConfiguresTheLine()
    {
        Rig rig;
        rig.driver.initOpenDmx();
        QCOMPARE(rig.ftdi.calls, kOpenSequence);
        QVERIFY(rig.dialogs.messages.isEmpty());
        QVERIFY(rig.driver.isOpen());
        QCOMPARE(rig.view.captions, QStringList{"Output on Enttec Open DMX USB"});
    }

    void failingStep_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("closeFails");
        QTest::addColumn<QStringList>("messages");
        const QString closeFailed = "Close Enttec Open DMX USB Failed";
        QTest::newRow("open") << "open" << false << QStringList{"Failed to open Enttec Open DMX USB device!"};
        QTest::newRow("reset") << "reset" << false << QStringList{"Failed To Reset Enttec Open DMX USB Device!"};
        QTest::newRow("baud") << "baud 250000" << false << QStringList{"Failed To Set Baud Rate!"};
        QTest::newRow("line") << "line 8 2 0" << false << QStringList{"Failed To Set Data Characteristics!"};
        QTest::newRow("flow") << "flow off" << false << QStringList{"Failed to set flow control!"};
        QTest::newRow("rts") << "clrRts" << false << QStringList{"Failed to set RS485 to send!"};
        QTest::newRow("purge tx") << "purge tx" << false << QStringList{"Failed to purge TX buffer!"};
        QTest::newRow("purge rx") << "purge rx" << false << QStringList{"Failed to purge RX buffer!"};
        QTest::newRow("purge rx, close fails")
            << "purge rx" << true << QStringList{"Failed to purge RX buffer!", closeFailed};
    }
    void failingStep()
    {
        QFETCH(QString, failing);
        QFETCH(bool, closeFails);
        QFETCH(QStringList, messages);
        Rig rig;
        rig.ftdi.failures[failing] = 4;
        if (closeFails)
            rig.ftdi.failures["close"] = 1;
        rig.driver.initOpenDmx();

        QStringList expected = kOpenSequence.mid(0, kOpenSequence.indexOf(failing) + 1);
        if (failing != "open")
            expected << "close";
        QCOMPARE(rig.ftdi.calls, expected);
        QCOMPARE(rig.dialogs.messages, messages);
        QVERIFY(!rig.driver.isOpen());
        QVERIFY(rig.view.captions.isEmpty());

        // Closed: ticks write nothing, nothing is retried and no further message appears.
        rig.ftdi.clear();
        for (int i = 0; i < 100; ++i)
            rig.tick();
        rig.driver.closeOpenDmx();
        QVERIFY(rig.ftdi.calls.isEmpty());
        QCOMPARE(rig.dialogs.messages, messages);
    }

    void tickSendsBreakStartCodeAndSlots()
    {
        Rig rig;
        rig.openClean();
        rig.console.dmxOut[1] = 0x12;
        rig.console.dmxOut[256] = 0x80;
        rig.console.dmxOut[512] = 0xFF;
        rig.driver.send();
        rig.tick();
        QCOMPARE(rig.ftdi.calls, kFrameCalls);
        QCOMPARE(rig.ftdi.written.size(), 2);
        QCOMPARE(rig.ftdi.written[0], QByteArray(1, '\0'));
        QCOMPARE(rig.ftdi.written[1], slotsOf(rig.console));
        QCOMPARE(quint8(rig.ftdi.written[1].back()), quint8(0xFF));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // However long each library call takes, the break lasts from breakOn's return to breakOff's
    // call at least 110 us, and the mark after break from breakOff's return to the first write 16 us.
    void breakAndMarkTiming_data()
    {
        QTest::addColumn<qint64>("callUs");
        QTest::newRow("instant calls") << qint64(0);
        QTest::newRow("50 us calls") << qint64(50);
        QTest::newRow("slow calls") << qint64(500);
    }
    void breakAndMarkTiming()
    {
        QFETCH(qint64, callUs);
        Rig rig;
        rig.ftdi.timer = &rig.timer;
        rig.ftdi.callUs = callUs;
        rig.openClean();
        rig.tick();
        QCOMPARE(rig.ftdi.calls, kFrameCalls);
        const auto& t = rig.ftdi.timings;
        QVERIFY(t[1].begin - t[0].end >= OpenDmxDriver::kBreakUs);
        QVERIFY(t[2].begin - t[1].end >= OpenDmxDriver::kMarkAfterBreakUs);
        // And no longer than needed: the waits add up to exactly the two minimums.
        QCOMPARE(t[1].begin - t[0].end, OpenDmxDriver::kBreakUs);
        QCOMPARE(t[2].begin - t[1].end, OpenDmxDriver::kMarkAfterBreakUs);
    }

    void stagingShowsTheFrameWhileTheViewIsOn()
    {
        Rig rig; // closed: staging goes on all the same
        rig.driver.send();
        QCOMPARE(rig.view.line, QString("0 ").repeated(512));

        rig.console.dmxOut[1] = 0xFF;
        rig.console.dmxOut[2] = 0x0A;
        rig.console.dmxOut[3] = 0x10;
        rig.driver.send();
        QVERIFY(rig.view.line.startsWith("FF A 10 0 "));
        QCOMPARE(rig.view.line.size(), 3 + 2 + 3 + 509 * 2);

        rig.view.on = false;
        const int writes = rig.view.lineWrites;
        rig.console.dmxOut[1] = 1;
        rig.driver.send();
        QCOMPARE(rig.view.lineWrites, writes);
        QCOMPARE(rig.driver.stagedFrame()[0], quint8(1));
    }

    void openOnAnOpenDeviceClosesTheEarlierHandle()
    {
        Rig rig;
        rig.openClean();
        rig.driver.initOpenDmx();
        QCOMPARE(rig.ftdi.calls, QStringList{"close"} + kOpenSequence);
        QVERIFY(rig.driver.isOpen());
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void closeWhileOpenAndWhileClosed()
    {
        Rig rig;
        rig.driver.closeOpenDmx();
        QVERIFY(rig.ftdi.calls.isEmpty());
        rig.openClean();
        rig.ftdi.failures["close"] = 2;
        rig.driver.closeOpenDmx();
        QCOMPARE(rig.ftdi.calls, QStringList{"close"});
        QCOMPARE(rig.dialogs.messages, QStringList{"Close Enttec Open DMX USB Failed"});
        QVERIFY(!rig.driver.isOpen());
    }

    // The interface is pulled out mid-show and plugged back in later.
    void writeFailureIsReportedOnceAndTheDeviceReopened()
    {
        Rig rig;
        rig.openClean();
        rig.ftdi.failures["write 512"] = -4;
        rig.ftdi.failures["close"] = -4;
        rig.tick();
        QCOMPARE(rig.dialogs.messages, QStringList{"Write DMX Failed!"});
        QCOMPARE(rig.ftdi.calls, kFrameCalls + QStringList{"close"});
        QVERIFY(!rig.driver.isOpen());
        QVERIFY(rig.driver.reopening());

        // The device is still gone: one quiet attempt about every second, no messages.
        rig.ftdi.clear();
        rig.ftdi.failures["open"] = -3;
        for (int i = 0; i < 59; ++i)
            rig.tick();
        QCOMPARE(rig.ftdi.calls, QStringList({"open", "open"}));
        QCOMPARE(rig.dialogs.messages.size(), 1);

        // It is back: the next attempt opens it and the same tick sends a frame.
        rig.ftdi.clear();
        rig.ftdi.failures.clear();
        rig.console.dmxOut[7] = 77;
        rig.driver.send();
        int ticks = 0;
        while (rig.ftdi.calls.isEmpty() && ticks < 40) {
            rig.tick();
            ++ticks;
        }
        QVERIFY(ticks <= 20);
        QCOMPARE(rig.ftdi.calls, kOpenSequence + kFrameCalls);
        QCOMPARE(rig.ftdi.written[1], slotsOf(rig.console));
        QVERIFY(rig.driver.isOpen());
        QVERIFY(!rig.driver.reopening());
        QCOMPARE(rig.dialogs.messages.size(), 1);

        // A new failure is a new report.
        rig.ftdi.failures["write 1"] = -4;
        rig.tick();
        rig.tick();
        QCOMPARE(rig.dialogs.messages, QStringList({"Write DMX Failed!", "Write Start Code Failed!"}));
    }

    // The ticks that run while a failure message is open must find the driver already closed:
    // otherwise each of them writes to the dead handle and opens another message, every 50 ms.
    void ticksUnderAFailureMessageWriteNothing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expectedCalls");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::newRow("slots") << "write 512" << (kFrameCalls + QStringList{"close"})
                               << QStringList{"Write DMX Failed!"};
        QTest::newRow("start code") << "write 1"
                                    << QStringList({"breakOn", "breakOff", "write 1", "close"})
                                    << QStringList{"Write Start Code Failed!"};
        QTest::newRow("close") << "close" << QStringList{"close"}
                               << QStringList{"Close Enttec Open DMX USB Failed"};
    }
    void ticksUnderAFailureMessageWriteNothing()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, expectedCalls);
        QFETCH(QStringList, expectedMessages);
        Console console;
        RecordingFtdi ftdi;
        ModalDialogs dialogs;
        ManualClock clock;
        ManualMicroTimer timer;
        OpenDmxDriver driver{console, ftdi, dialogs, clock, timer};
        driver.initOpenDmx();
        QVERIFY(driver.isOpen());
        ftdi.clear();
        ftdi.failures[failing] = -4;
        dialogs.whileOpen = [&] {
            for (int i = 0; i < 3; ++i) {
                clock.advance(OutputDispatch::kTickMs);
                driver.writeOpenDmx();
            }
        };
        if (failing == "close")
            driver.closeOpenDmx();
        else
            driver.writeOpenDmx();
        QCOMPARE(ftdi.calls, expectedCalls);
        QCOMPARE(dialogs.messages, expectedMessages);
        QVERIFY(!driver.isOpen());
    }

    // A device that opens again but still takes no frame (a wedged chip, a bad cable) is the same
    // failure going on: one message, not one per reopen every second.
    void aFailureThatOutlastsTheReopenIsReportedOnce()
    {
        Rig rig;
        rig.openClean();
        rig.ftdi.failures["write 512"] = -4;
        for (int i = 0; i < 100; ++i) // five seconds
            rig.tick();
        QVERIFY(rig.ftdi.calls.count("open") >= 4); // it kept trying
        QCOMPARE(rig.dialogs.messages, QStringList{"Write DMX Failed!"});

        rig.ftdi.failures.clear(); // a frame goes out: the next failure is a new one
        for (int i = 0; i < 30 && !rig.driver.isOpen(); ++i)
            rig.tick();
        rig.tick();
        rig.ftdi.failures["write 512"] = -4;
        rig.tick();
        QCOMPARE(rig.dialogs.messages, QStringList({"Write DMX Failed!", "Write DMX Failed!"}));
    }

    // Slots written without their start code would be read one channel off.
    void startCodeFailureSendsNoSlots()
    {
        Rig rig;
        rig.openClean();
        rig.ftdi.failures["write 1"] = -1;
        rig.tick();
        QCOMPARE(rig.ftdi.calls, QStringList({"breakOn", "breakOff", "write 1", "close"}));
        QCOMPARE(rig.dialogs.messages, QStringList{"Write Start Code Failed!"});
    }

    void closingStopsTheSearchForALostDevice()
    {
        Rig rig;
        rig.openClean();
        rig.ftdi.failures["write 512"] = -4;
        rig.tick();
        rig.driver.closeOpenDmx();
        rig.ftdi.clear();
        for (int i = 0; i < 100; ++i)
            rig.tick();
        QVERIFY(rig.ftdi.calls.isEmpty());
        QVERIFY(!rig.driver.reopening());
    }

    // Through the dispatch: the tick mixes, stages, writes, and then runs the after-tick work.
    void outputTickThroughTheDispatch()
    {
        Rig rig;
        OutputDispatch dispatch(rig.console);
        rig.console.setOutputRouting(&dispatch);
        rig.console.setNumChannels(4);
        rig.console.resetFaderBank();
        rig.console.resetPatch();
        dispatch.registerDriver(kOpenDmxUsb, &rig.driver);
        QStringList order;
        dispatch.setAfterTick([&] { order << QString("after %1").arg(rig.ftdi.calls.size()); });

        dispatch.openOutputDevice();
        QVERIFY(dispatch.outputTickRunning());
        rig.ftdi.clear();
        rig.console.setFaderPosition(0, 0); // channel 1 of Scene A at full
        dispatch.runOutputTick();
        QCOMPARE(rig.ftdi.calls, kFrameCalls);
        QCOMPARE(quint8(rig.ftdi.written[1][0]), quint8(255));
        QCOMPARE(order, QStringList{"after 4"});
    }

    void productStringsOfAProAreSkipped_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("isPro");
        QTest::newRow("Pro") << "DMX USB PRO" << true;
        QTest::newRow("Pro Mk2, mixed case") << "DMX USB Pro Mk2" << true;
        QTest::newRow("Open DMX USB chip") << "FT232R USB UART" << false;
        QTest::newRow("Open DMX named") << "OPEN DMX USB" << false;
        QTest::newRow("empty") << "" << false;
    }
    void productStringsOfAProAreSkipped()
    {
        QFETCH(QString, product);
        QFETCH(bool, isPro);
        QCOMPARE(LibFtdiDevice::namesDmxUsbPro(product), isPro);
    }

    // The real library on a machine without an Open DMX USB attached.
    void realLibraryWithoutADevice()
    {
        Console console;
        LibFtdiDevice ftdi;
        ScriptedDialogs dialogs;
        ManualClock clock;
        ManualMicroTimer timer;
        OpenDmxDriver driver(console, ftdi, dialogs, clock, timer);
        driver.initOpenDmx();
        if (driver.isOpen())
            QSKIP("an Open DMX USB is attached to this machine");
        QCOMPARE(dialogs.messages, QStringList{"Failed to open Enttec Open DMX USB device!"});
        for (int i = 0; i < 40; ++i) {
            clock.advance(50);
            driver.send();
            driver.writeOpenDmx();
        }
        driver.closeOpenDmx();
        QCOMPARE(dialogs.messages.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestOpenDmx)
#include "test_opendmx.moc"
