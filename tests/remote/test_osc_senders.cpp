#include "platform/OscSenderFilter.h"

#include <QTest>

// The allowed-senders list as the operator types it: which senders it lets in, and a clear error
// for what it cannot read. Loopback is always allowed.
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
};

QTEST_APPLESS_MAIN(TestOscSenders)
#include "test_osc_senders.moc"
