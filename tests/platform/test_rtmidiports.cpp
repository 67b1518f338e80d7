#include "platform/devices/RtMidiPorts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <RtMidi.h>

namespace {

const char* const kSequencer = "/dev/snd/seq";

// The ALSA name of the port that has `portName` in it, as RtMidiPorts lists it.
QString listed(const QStringList& names, const QString& portName)
{
    for (const QString& name : names)
        if (name.contains(portName))
            return name;
    return {};
}

} // namespace

class TestRtMidiPorts : public QObject {
    Q_OBJECT
private slots:
    // Build machines and containers have no sound devices at all: the adapter must say so cleanly.
    void withoutAMidiSystemListsNothingAndSaysWhy()
    {
        RtMidiPorts ports(QStringLiteral("/nonexistent/snd/seq"));
        QCOMPARE(ports.inputNames(), QStringList());
        QCOMPARE(ports.outputNames(), QStringList());
        QString error;
        QVERIFY(!ports.openInput(QStringLiteral("Any"), error));
        QCOMPARE(error, QStringLiteral("No MIDI system: the ALSA sequencer (/nonexistent/snd/seq) is not "
                                       "available on this computer."));
        error.clear();
        QVERIFY(!ports.openOutput(QStringLiteral("Any"), error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ports.outputOpen());
        ports.send(QByteArray::fromHex("B00100")); // nowhere to go, and no harm
        bool more = true;
        QVERIFY(ports.takeReceived(10, more).empty());
        QVERIFY(!more);
        QCOMPARE(ports.takeDropped(), std::size_t(0));
        ports.closeInput();
        ports.closeOutput();
    }

    // Through the real ALSA sequencer: a virtual port of another client feeds our input, and our
    // output reaches a virtual input of that client.
    void bytesTravelThroughTheSequencer()
    {
        if (!QFile::exists(kSequencer))
            QSKIP("The ALSA sequencer (/dev/snd/seq) is absent on this machine: the MIDI port adapter is "
                  "tested against raw bytes only here.");
        RtMidiOut source(RtMidi::LINUX_ALSA, "LW test source");
        source.openVirtualPort("LW test out");
        RtMidiIn sink(RtMidi::LINUX_ALSA, "LW test sink");
        sink.ignoreTypes(false, true, true);
        sink.openVirtualPort("LW test in");

        RtMidiPorts ports;
        const QString input = listed(ports.inputNames(), "LW test out");
        QVERIFY2(!input.isEmpty(), qPrintable(ports.inputNames().join(", ")));
        int wakeUps = 0;
        ports.setArrivalHandler([&wakeUps] { ++wakeUps; });
        QString error;
        QVERIFY2(ports.openInput(input, error), qPrintable(error));

        const std::vector<unsigned char> controller{0xB0, 0x07, 0x40};
        const std::vector<unsigned char> clock{0xF8}; // filtered out by the adapter
        const std::vector<unsigned char> showControl{0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, 0x33, 0xF7};
        source.sendMessage(&controller);
        source.sendMessage(&clock);
        source.sendMessage(&showControl);
        std::vector<QByteArray> received;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                bool more = false;
                for (QByteArray& chunk : ports.takeReceived(16, more))
                    received.push_back(chunk);
                return received.size() >= 2;
            }(),
            5000);
        QVERIFY(wakeUps >= 1);
        QCOMPARE(received[0], QByteArray::fromHex("B00740"));
        QCOMPARE(received[1], QByteArray::fromHex("F07F0102010133F7"));

        const QString output = listed(ports.outputNames(), "LW test in");
        QVERIFY2(ports.openOutput(output, error), qPrintable(error));
        QVERIFY(ports.outputOpen());
        ports.send(QByteArray::fromHex("903C7F"));
        std::vector<unsigned char> message;
        QTRY_VERIFY_WITH_TIMEOUT((sink.getMessage(&message), !message.empty()), 5000);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size())),
                 QByteArray::fromHex("903C7F"));

        // A port that went away is reported, not thrown.
        QVERIFY(!ports.openInput(QStringLiteral("No such port 99:0"), error));
        QCOMPARE(error, QStringLiteral("There is no MIDI input port \"No such port 99:0\"."));
    }
};

QTEST_GUILESS_MAIN(TestRtMidiPorts)
#include "test_rtmidiports.moc"
