#include "output/HexText.h"
#include "output/UsbProMessages.h"
#include "output/WidgetReply.h"
#include "output/WidgetReplyBuffer.h"

#include <QTest>
#include <array>

class TestUsbProMessages : public QObject {
    Q_OBJECT
private slots:
    void fixedMessages()
    {
        QCOMPARE(usbpro::startPacket(), QByteArray::fromHex("7E06010000E7"));
        QCOMPARE(usbpro::serialNumberRequest(), QByteArray::fromHex("7E0A010000E7"));
        QCOMPARE(usbpro::message(0x0A, {}), QByteArray::fromHex("7E0A0000E7"));
        QCOMPARE(usbpro::message(0x06, QByteArray(300, '\1')).first(4), QByteArray::fromHex("7E062C01"));
    }

    void dmxFrameCarriesStartCodeAndSlotsInOrder()
    {
        std::array<std::uint8_t, 512> levels{};
        levels[0] = 0xFF;
        levels[1] = 0x7E; // a delimiter value inside the data is sent as it is
        levels[511] = 0x80;
        QByteArray expected = QByteArray::fromHex("7E06010200") + QByteArray(512, '\0') + QByteArray::fromHex("E7");
        expected[5] = char(0xFF);
        expected[6] = char(0x7E);
        expected[516] = char(0x80);
        const QByteArray frame = usbpro::dmxFrame(levels.data());
        QCOMPARE(frame.size(), 518);
        QCOMPARE(frame, expected);

        QByteArray reused("left over");
        usbpro::buildDmxFrame(levels.data(), reused);
        QCOMPARE(reused, expected);
    }

    void hexTextGroups()
    {
        QCOMPARE(hexText(usbpro::startPacket()), QStringLiteral("7E 6 1 0 0 E7 "));
        QCOMPARE(hexText(QByteArray::fromHex("000F10FF")), QStringLiteral("0 F 10 FF "));
        QCOMPARE(hexText({}), QString());
    }

    void parseWidgetReply_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("result");  // "-": the result line is not set
        QTest::addColumn<QString>("message"); // empty: no message
        QTest::addColumn<QString>("serial");  // "-": no serial number
        QTest::addColumn<QByteArray>("parameters");

        const QString none = QStringLiteral("-");
        QTest::newRow("serial number") << QByteArray::fromHex("7E0A040056341200E7") << 10
                                       << "serial number:  00123456" << "" << "00123456" << QByteArray();
        QTest::newRow("stray bytes first") << QByteArray::fromHex("01027E0A040056341200E7") << 10
                                           << "serial number:  00123456" << "" << "00123456" << QByteArray();
        QTest::newRow("bytes after the end") << QByteArray::fromHex("7E0A040056341200E77E0A") << 10
                                             << "serial number:  00123456" << "" << "00123456" << QByteArray();
        QTest::newRow("no end delimiter") << QByteArray::fromHex("7E0A040056341200") << 10
                                          << "serial number:  00123456" << "" << "00123456" << QByteArray();
        QTest::newRow("0xE7 inside a serial number") << QByteArray::fromHex("7E0A0400E7341200E7") << 10
                                                     << "serial number:  001234E7" << "" << "001234E7"
                                                     << QByteArray();
        QTest::newRow("short serial number") << QByteArray::fromHex("7E0A02005634E7") << 10
                                             << "serial number:  0E73456" << "" << "0E73456" << QByteArray();
        QTest::newRow("parameters") << QByteArray::fromHex("7E0305002C01090128E7") << 3 << "Firmware: 1.44" << ""
                                    << none << QByteArray::fromHex("2C01090128");
        QTest::newRow("parameters cut short")
            << QByteArray::fromHex("7E0305002CE7") << 3 << none
            << "Widget parameters reply too short: 7E 3 5 0 2C E7 " << none << QByteArray::fromHex("2CE7");
        QTest::newRow("other label") << QByteArray::fromHex("7E05010000E7") << 5 << none << "" << none
                                     << QByteArray();
        QTest::newRow("two characters") << QByteArray::fromHex("7E0A") << -1 << none << "" << none << QByteArray();
        QTest::newRow("three after the start") << QByteArray::fromHex("55557E0AE7") << -1 << none << "" << none
                                               << QByteArray();
        QTest::newRow("empty") << QByteArray() << -1 << none << "" << none << QByteArray();
        QTest::newRow("ten without a start")
            << QByteArray::fromHex("0102030405060708090A") << -2 << none
            << "Bad data received from widget, not start of message: 1 2 3 4 5 6 7 8 9 A " << none << QByteArray();
        QTest::newRow("longer than 600") << QByteArray::fromHex("7E0A") + QByteArray(599, '\1') << -3 << none << ""
                                         << none << QByteArray();
        QTest::newRow("600 is not too long") << QByteArray::fromHex("7E05") + QByteArray(598, '\1') << 5 << none
                                             << "" << none << QByteArray();
    }
    void parseWidgetReply()
    {
        QFETCH(QByteArray, received);
        QFETCH(int, code);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(QString, serial);
        QFETCH(QByteArray, parameters);

        const WidgetReply reply = ::parseWidgetReply(received);
        QCOMPARE(reply.code, code);
        // The dialog shows one reply's worth of what arrived.
        QCOMPARE(reply.infoText, received.size() <= 600 ? hexText(received) : hexText(received.first(600)) + "...");
        QCOMPARE(reply.resultText.value_or(QStringLiteral("-")), result);
        QCOMPARE(reply.message.value_or(QString()), message);
        QCOMPARE(reply.serialNumber.value_or(QStringLiteral("-")), serial);
        QCOMPARE(reply.parameters, parameters);
    }

    void hexTextOfBytesFromOutsideIsCapped()
    {
        QCOMPARE(hexText(QByteArray::fromHex("7E0601"), 3), QString("7E 6 1 "));
        QCOMPARE(hexText(QByteArray::fromHex("7E0601"), 2), QString("7E 6 ..."));
        QCOMPARE(hexText(QByteArray(1 << 20, '\x7E'), 600).size(), 600 * 3 + 3);
    }

    // The reply buffer never holds more than its capacity; past it, what is kept starts at a start
    // delimiter (or nothing is kept).
    void replyBufferResynchronisesOnTheStartDelimiter_data()
    {
        const qsizetype capacity = WidgetReplyBuffer::kCapacity;
        const QByteArray reply = QByteArray::fromHex("7E0A040056341200E7");
        QTest::addColumn<QList<QByteArray>>("arrivals");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("within capacity") << QList<QByteArray>{"ab", reply} << QByteArray("ab") + reply;
        QTest::newRow("garbage then a reply")
            << QList<QByteArray>{QByteArray(capacity, 'x'), reply} << reply;
        QTest::newRow("garbage only") << QList<QByteArray>{QByteArray(capacity, 'x'), "yz"} << QByteArray();
        QTest::newRow("one huge arrival ending in a reply")
            << QList<QByteArray>{QByteArray(10 * capacity, 'x') + reply} << reply;
        QTest::newRow("the oldest start is dropped first")
            << QList<QByteArray>{reply + QByteArray(capacity - reply.size(), 'x'), reply}
            << reply;
    }
    void replyBufferResynchronisesOnTheStartDelimiter()
    {
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QByteArray, kept);
        WidgetReplyBuffer buffer;
        for (const QByteArray& bytes : arrivals) {
            buffer.append(bytes);
            QVERIFY(buffer.bytes().size() <= WidgetReplyBuffer::kCapacity);
        }
        QCOMPARE(buffer.take(), kept);
        QVERIFY(buffer.bytes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUsbProMessages)
#include "test_usbpro_messages.moc"
