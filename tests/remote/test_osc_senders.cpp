#include "platform/OscSenderFilter.h"
#include "platform/OscSenderRate.h"

#include <QTest>

namespace {

constexpr std::uint32_t kTablet = 0x0A000005;  // 10.0.0.5
constexpr std::uint32_t kFlooder = 0x0A000042; // 10.0.0.66

// Messages taken from one sender sending `perMs` every millisecond for `ms`, from `port` or, with
// port 0, from a new port for each message; an honest sender beside it sends one every 10 ms from
// `honest` and must get every one through.
struct Traffic {
    int flooderTaken = 0;
    int honestTaken = 0;
    int honestSent = 0;
};
Traffic run(OscSenderRate& rate, int perMs, int ms, std::uint16_t port, std::uint32_t honestAddress)
{
    Traffic t;
    std::uint16_t turning = 1000;
    for (int now = 0; now < ms; ++now) {
        for (int i = 0; i < perMs; ++i)
            t.flooderTaken += rate.take(kFlooder, port != 0 ? port : ++turning, now) ? 1 : 0;
        if (now % 10 == 0) {
            ++t.honestSent;
            t.honestTaken += rate.take(honestAddress, 9000, now) ? 1 : 0;
        }
    }
    return t;
}

} // namespace

// The allowed-senders list as the operator types it: which senders it lets in, and a clear error
// for what it cannot read. Loopback is always allowed. Then how many messages each sender may send.
class TestOscSenders : public QObject {
    Q_OBJECT
private slots:
    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("empty: loopback only") << "" << QStringList{"127.0.0.1", "127.1.2.3"}
                                              << QStringList{"192.168.1.20", "0.0.0.0", "128.0.0.1"};
        QTest::newRow("one address") << "192.168.1.20" << QStringList{"192.168.1.20", "127.0.0.1"}
                                     << QStringList{"192.168.1.21", "192.168.1.2"};
        QTest::newRow("address and subnet")
            << "192.168.1.20, 10.0.0.0/24" << QStringList{"192.168.1.20", "10.0.0.0", "10.0.0.255"}
            << QStringList{"10.0.1.0", "9.255.255.255", "192.168.1.19"};
        QTest::newRow("blanks and commas")
            << " ,10.0.0.1\t10.0.0.2 ,,\n10.0.0.3, " << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}
            << QStringList{"10.0.0.4"};
        QTest::newRow("host bits in a subnet")
            << "10.1.2.77/16" << QStringList{"10.1.0.1", "10.1.255.254"} << QStringList{"10.2.0.1"};
        QTest::newRow("odd prefix") << "172.16.5.4/30" << QStringList{"172.16.5.4", "172.16.5.7"}
                                    << QStringList{"172.16.5.3", "172.16.5.8"};
        QTest::newRow("everyone") << "0.0.0.0/0" << QStringList{"1.2.3.4", "255.255.255.255"}
                                  << QStringList{};
        QTest::newRow("leading zeros are decimal")
            << "010.000.000.010" << QStringList{"10.0.0.10"} << QStringList{"8.0.0.8"};
        QTest::newRow("not addresses") << "" << QStringList{} << QStringList{"", "localhost", "1.2.3", "::1"};
    }
    void lists()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, refused);
        QString error = "stale";
        const std::optional<OscSenderFilter> filter = OscSenderFilter::parse(list, error);
        QVERIFY2(filter, qPrintable(error));
        QCOMPARE(error, QString());
        for (const QString& address : allowed)
            QVERIFY2(filter->allows(address), qPrintable(address));
        for (const QString& address : refused)
            QVERIFY2(!filter->allows(address), qPrintable(address));
    }

    void errors_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("entry"); // the one the error names
        QTest::newRow("part above 255") << "10.0.0.1, 10.0.0.300"
                                        << "10.0.0.300";
        QTest::newRow("three parts") << "10.0.1"
                                     << "10.0.1";
        QTest::newRow("five parts") << "10.0.0.1.5"
                                    << "10.0.0.1.5";
        QTest::newRow("host name") << "stage-pc"
                                   << "stage-pc";
        QTest::newRow("IPv6") << "::1"
                              << "::1";
        QTest::newRow("prefix above 32") << "10.0.0.0/33"
                                         << "10.0.0.0/33";
        QTest::newRow("empty prefix") << "10.0.0.0/"
                                      << "10.0.0.0/";
        QTest::newRow("negative prefix") << "10.0.0.0/-1"
                                         << "10.0.0.0/-1";
        QTest::newRow("two slashes") << "10.0.0.0/8/8"
                                     << "10.0.0.0/8/8";
        QTest::newRow("semicolon") << "10.0.0.1;10.0.0.2"
                                   << "10.0.0.1;10.0.0.2";
        QTest::newRow("empty part") << "10..0.1"
                                    << "10..0.1";
        QTest::newRow("sign") << "+10.0.0.1"
                              << "+10.0.0.1";
    }
    void errors()
    {
        QFETCH(QString, list);
        QFETCH(QString, entry);
        QString error;
        QVERIFY(!OscSenderFilter::parse(list, error));
        QCOMPARE(error, QStringLiteral("\"%1\" is not an IPv4 address or subnet such as 192.168.1.20 or "
                                       "192.168.1.0/24.")
                            .arg(entry));
    }

    // An honest controller at its full pace loses nothing; a flood gets its burst and the pace, and
    // no more, whether it keeps one port or takes a new one for every message; a sender beside it,
    // on another machine or on the flooder's own, loses nothing.
    void rates_data()
    {
        QTest::addColumn<int>("perMs");
        QTest::addColumn<int>("port"); // 0: a new port for each message
        QTest::addColumn<bool>("honestOnFloodersMachine");
        QTest::addColumn<int>("mostTaken");
        const int ms = 2000;
        const int oneSender = int(OscSenderRate::kBurst + OscSenderRate::kPerSecond * ms / 1000);
        const int oneAddress =
            int(OscSenderRate::kBurstPerAddress + OscSenderRate::kPerSecondPerAddress * ms / 1000);
        QTest::newRow("honest pace") << 1 << 7000 << false << ms;
        QTest::newRow("flood") << 20 << 7000 << false << oneSender;
        QTest::newRow("flood, honest on its machine") << 20 << 7000 << true << oneSender;
        QTest::newRow("flood turning ports") << 20 << 0 << false << oneAddress;
    }
    void rates()
    {
        QFETCH(int, perMs);
        QFETCH(int, port);
        QFETCH(bool, honestOnFloodersMachine);
        QFETCH(int, mostTaken);
        OscSenderRate rate;
        const Traffic t =
            run(rate, perMs, 2000, std::uint16_t(port), honestOnFloodersMachine ? kFlooder : kTablet);
        QCOMPARE(t.honestTaken, t.honestSent);
        QVERIFY2(t.flooderTaken <= mostTaken + 1, qPrintable(QString::number(t.flooderTaken)));
        // The last millisecond's refill falls outside the 2 s.
        const int leastTaken = std::min(perMs * 2000, mostTaken) - 5;
        QVERIFY2(t.flooderTaken >= leastTaken, qPrintable(QString::number(t.flooderTaken)));
    }
};

QTEST_APPLESS_MAIN(TestOscSenders)
#include "test_osc_senders.moc"
