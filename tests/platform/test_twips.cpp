#include "platform/gui/Twips.h"

#include <QTest>
#include <limits>

class TestTwips : public QObject {
    Q_OBJECT
private slots:
    void convertsAtTheScreensResolution()
    {
        const double dpi = twips::screenDpi();
        QCOMPARE(twips::toPx(1440), int(dpi));
        QCOMPARE(twips::fromPx(int(dpi)), 1440.0);
    }

    // Window places come from the settings file: any number must give a usable pixel position.
    void farPlacesAreHeld_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("sign");
        QTest::newRow("huge") << 1e30 << 1;
        QTest::newRow("huge negative") << -1e30 << -1;
        QTest::newRow("largest double") << std::numeric_limits<double>::max() << 1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void farPlacesAreHeld()
    {
        QFETCH(double, twips);
        QFETCH(int, sign);
        const int px = twips::toPx(twips);
        QVERIFY(std::abs(px) <= (1 << 20));
        QCOMPARE((px > 0) - (px < 0), sign);
    }
};

QTEST_MAIN(TestTwips)
#include "test_twips.moc"
