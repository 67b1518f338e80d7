/*
 * Tests the OSC datagram codec by building datagrams byte by byte with the helpers below and
 * checking decode, encode and pack against them. decode_data pairs well-formed messages and
 * bundles with the text that decoded() renders for them, and malformed datagrams with "refused".
 * encode checks exact bytes for two messages, then round-trips a wider set of arguments through
 * decode. pack checks that messages split under a size limit decode back to the same messages in
 * the same order, with unsendable ones dropped.
 */
#include "platform/devices/OscDatagram.h"
#include "remote/OscArguments.h"
#include "support/OscArgs.h"

#include <QTest>
#include <QtEndian>

namespace {

// An OSC string: the bytes, a zero, padded with zeros to a multiple of four.
QByteArray str(const QByteArray& text)
{
    // The terminator is always appended before padding, so "/x" becomes four bytes, while a
    // four-byte text such as "25.5" takes eight.
    QByteArray bytes = text + '\0';
    while (bytes.size() % 4)
        bytes += '\0';
    return bytes;
}

QByteArray int32(qint32 v)
{
    QByteArray b(4, '\0');
    // OSC numbers are big-endian, so int32(50) gives the bytes 00 00 00 32.
    qToBigEndian(v, b.data());
    return b;
}

QByteArray int64(qint64 v)
{
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}

QByteArray bundle(const QList<QByteArray>& elements)
{
    // The head is "#bundle" padded to eight bytes plus an eight-byte time tag of 1, 16 bytes in
    // all. Each element then follows its byte count as a 32-bit int.
    QByteArray b = str("#bundle") + int64(1);
    for (const QByteArray& e : elements)
        b += int32(qint32(e.size())) + e;
    return b;
}

// A message with no arguments, only a bare "," tag string: 20 bytes of padded path plus 4 of tags,
// 24 in all.
const QByteArray kGo = str("/lanternworks/go") + str(",");

// The decoded messages, one "path ,tags values" per message; "refused" when the datagram is not OSC.
QString decoded(const QByteArray& datagram)
{
    const auto messages = osc_datagram::decode(datagram);
    if (!messages)
        return QStringLiteral("refused");
    QStringList lines;
    for (const OscMessage& m : *messages) {
        QString line = m.path + ' ' + osc_arguments::typeTags(m);
        for (const OscArgument& a : m.arguments)
            line += ' ' + (a.type == 'f' || a.type == 'd'   ? QString::number(a.real)
                           : a.type == 's' || a.type == 'S' ? a.text
                                                            : QString::number(a.integer));
        lines << line;
    }
    // Bundle contents arrive as one flat list, so an empty bundle renders as "" and is told apart
    // from "refused".
    return lines.join("; ");
}

} // namespace

// The OSC wire format: datagrams built by hand, as senders build them and as they break them.
class TestOscDatagram : public QObject {
    Q_OBJECT
private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("messages");
        QTest::newRow("no arguments") << kGo << "/lanternworks/go ,";
        QTest::newRow("int") << str("/lanternworks/chan/3") + str(",i") + int32(50)
                             << "/lanternworks/chan/3 ,i 50";
        QTest::newRow("float") << str("/x") + str(",f") + QByteArray::fromHex("3f000000") << "/x ,f 0.5";
        QTest::newRow("string") << str("/x") + str(",s") + str("25.5") << "/x ,s 25.5";
        QTest::newRow("UTF-8 string") << str("/x") + str(",s") + str("Bühne") << "/x ,s Bühne";
        QTest::newRow("int64 and double")
            << str("/x") + str(",hd") + int64(-5) + QByteArray::fromHex("4004000000000000")
            << "/x ,hd -5 2.5";
        QTest::newRow("true false impulse nil") << str("/x") + str(",TFIN") << "/x ,TFIN 1 0 0 0";
        QTest::newRow("blob kept as its type")
            << str("/x") + str(",b") + int32(3) + QByteArray("abc\0", 4) << "/x ,b 0";
        QTest::newRow("bundle") << bundle({kGo, str("/y") + str(",i") + int32(7)})
                                << "/lanternworks/go ,; /y ,i 7";
        QTest::newRow("bundle in bundle")
            << bundle({bundle({kGo}), kGo}) << "/lanternworks/go ,; /lanternworks/go ,";
        QTest::newRow("empty bundle") << bundle({}) << "";

        QTest::newRow("empty") << QByteArray() << "refused";
        QTest::newRow("path unterminated") << QByteArray("/lanternworks/go") << "refused";
        // Five bytes of path leave the tag string off a four-byte boundary.
        QTest::newRow("path unpadded") << QByteArray("/go\0\0", 5) + str(",") << "refused";
        QTest::newRow("no type tags") << str("/lanternworks/go") << "refused";
        // A tag string must begin with a comma.
        QTest::newRow("type tags without comma") << str("/x") + str("i") + int32(1) << "refused";
        QTest::newRow("int cut short") << str("/x") + str(",i") + QByteArray(2, '\0') << "refused";
        // The tags promise two ints, but the data holds only one.
        QTest::newRow("int missing") << str("/x") + str(",ii") + int32(1) << "refused";
        // Four bytes of text with no terminator after them.
        QTest::newRow("string unterminated") << str("/x") + str(",s") + QByteArray("abcd") << "refused";
        QTest::newRow("unknown type tag") << str("/x") + str(",x") + int32(1) << "refused";
        QTest::newRow("blob longer than the datagram")
            << str("/x") + str(",b") + int32(1000) + QByteArray(4, 'a') << "refused";
        QTest::newRow("blob of negative size")
            << str("/x") + str(",b") + int32(-4) + QByteArray(4, 'a') << "refused";
        // The eight-byte header is followed by only 4 of the 8 time tag bytes.
        QTest::newRow("bundle header cut") << str("#bundle") + QByteArray(4, '\0') << "refused";
        // The element claims 400 bytes, but only the 24 of kGo follow.
        QTest::newRow("bundle element too long") << str("#bundle") + int64(1) + int32(400) + kGo << "refused";
        // Six is not a multiple of four, so the next element would start unaligned.
        QTest::newRow("bundle element unaligned") << str("#bundle") + int64(1) + int32(6) + kGo << "refused";
        // A declared size of zero is refused rather than skipped.
        QTest::newRow("bundle element of size 0") << str("#bundle") + int64(1) + int32(0) << "refused";
        // Two stray bytes after the last element are too few for another size field.
        QTest::newRow("bundle trailing bytes") << bundle({kGo}) + QByteArray(2, '\0') << "refused";
        // A single malformed element refuses the whole bundle, not just that message.
        QTest::newRow("bundle with one bad element") << bundle({kGo, str("/x") + str(",i")}) << "refused";
        // Two levels of nesting decode above, but nine bundles wrapped around kGo must be refused.
        QByteArray deep = kGo;
        for (int i = 0; i < 9; ++i)
            deep = bundle({deep});
        QTest::newRow("bundles nested too deep") << deep << "refused";
    }
    void decode()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, messages);
        QCOMPARE(decoded(datagram), messages);
    }

    // What the console sends, byte for byte, and back again.
    void encode()
    {
        // Host and port travel with the message but not in its bytes, as the expected value shows.
        const OscMessage level{"/lanternworks/chan/3", {OscArgument::ofFloat(0.5)}, "127.0.0.1", 9000};
        QCOMPARE(osc_datagram::encode(level),
                 str("/lanternworks/chan/3") + str(",f") + QByteArray::fromHex("3f000000"));
        const OscMessage cue{"/lanternworks/cue/a", {OscArgument::ofString("25.5")}, {}, 0};
        QCOMPARE(osc_datagram::encode(cue), str("/lanternworks/cue/a") + str(",s") + str("25.5"));

        // Each "type:value" item, separated by "|", becomes one argument. The round trip must keep
        // types and values exactly, including the 64-bit int and the UTF-8 string.
        const OscMessage all{"/x", oscArgs("i:-7|h:5000000000|f:0.25|d:0.1|s:Bühne|S:sym|T|F"), {}, 0};
        const auto back = osc_datagram::decode(osc_datagram::encode(all));
        QVERIFY(back && back->size() == 1);
        QCOMPARE(back->front().path, all.path);
        QCOMPARE(back->front().arguments, all.arguments);

        // An int beyond 32 bits goes out as a 64-bit int rather than cut short.
        const auto wide =
            osc_datagram::decode(osc_datagram::encode({"/x", {OscArgument::ofInt(1LL << 40)}, {}, 0}));
        QVERIFY(wide && wide->front().arguments.front().type == 'h');
        QCOMPARE(wide->front().arguments.front().integer, 1LL << 40);

        // A path without a leading slash cannot be sent, and its encoding comes back empty.
        QVERIFY(osc_datagram::encode({"no-slash", {}, {}, 0}).isEmpty());
    }

    // Messages for one client go in as few datagrams as fit under the limit: a bundle "at once"
    // when a datagram holds several, the plain message when it holds one; read back, they are the
    // same messages in the same order.
    void pack_data()
    {
        QTest::addColumn<int>("messages"); // /lanternworks/live/<n>, one float each
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("datagrams");
        // Zero messages give no datagram at all, not an empty bundle.
        QTest::newRow("none") << 0 << 1400 << 0;
        QTest::newRow("one: plain") << 1 << 1400 << 1;
        QTest::newRow("two: a bundle") << 2 << 1400 << 1;
        // 16 bytes of bundle head, then 4 + 32 (up to /live/999) per message: 38 in 1400 bytes.
        QTest::newRow("38 fill one") << 38 << 1400 << 1;
        QTest::newRow("39 need two") << 39 << 1400 << 2;
        // At 38 messages a datagram, 512 messages need ceil(512 / 38) = 14 datagrams.
        QTest::newRow("512 channels") << 512 << 1400 << 14;
        // A bundle of two needs 16 + 2 × 36 = 88 bytes, which is over 60, so each of the three
        // goes out as a plain 32-byte message.
        QTest::newRow("too small for two") << 3 << 60 << 3;
    }
    void pack()
    {
        QFETCH(int, messages);
        QFETCH(int, largest);
        QFETCH(int, datagrams);
        std::vector<OscMessage> sent;
        for (int n = 1; n <= messages; ++n)
            sent.push_back(
                {QStringLiteral("/lanternworks/live/%1").arg(n), {OscArgument::ofFloat(n / 512.0)}, {}, 0});
        // The unsendable message is added last and popped before the comparison, so it must vanish
        // without disturbing the order.
        sent.push_back({"no-slash", {}, {}, 0}); // cannot go out: left out
        const std::vector<QByteArray> packed = osc_datagram::pack(sent, largest);
        QCOMPARE(int(packed.size()), datagrams);
        std::vector<OscMessage> back;
        for (const QByteArray& datagram : packed) {
            QVERIFY(datagram.size() <= largest);
            const auto decodedMessages = osc_datagram::decode(datagram);
            QVERIFY(decodedMessages);
            // A datagram is a bundle exactly when it carries more than one message.
            QCOMPARE(datagram.startsWith("#bundle"), decodedMessages->size() > 1);
            if (datagram.startsWith("#bundle")) // to be acted on at once
                QCOMPARE(datagram.mid(8, 8), QByteArray::fromHex("0000000000000001"));
            back.insert(back.end(), decodedMessages->begin(), decodedMessages->end());
        }
        sent.pop_back();
        QCOMPARE(back, sent);
    }
};

QTEST_APPLESS_MAIN(TestOscDatagram)
#include "test_osc_datagram.moc"
