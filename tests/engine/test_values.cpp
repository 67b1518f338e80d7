#include "engine/Values.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <utility>

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("digits then letters") << "12abc" << 12.0;
        QTest::newRow("blank inside") << "1 2" << 12.0;
        QTest::newRow("tabs and line feeds") << "\t1\n2 " << 12.0;
        QTest::newRow("no leading number") << "abc" << 0.0;
        QTest::newRow("sign") << "-7" << -7.0;
        QTest::newRow("plus sign") << "+3" << 3.0;
        QTest::newRow("fraction") << "12.5" << 12.5;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent E") << "1E3" << 1000.0;
        QTest::newRow("exponent D") << "2d2" << 200.0;
        QTest::newRow("exponent sign") << "5E-1" << 0.5;
        QTest::newRow("E without digits") << "5E" << 5.0;
        QTest::newRow("hex") << "&HFF" << 255.0;
        QTest::newRow("hex lower") << "&hff" << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        QTest::newRow("hex without digits") << "&H" << 0.0;
        QTest::newRow("comma is not a point") << "1,5" << 1.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("huge") << "1E400" << std::numeric_limits<double>::max();
        QTest::newRow("huge negative") << "-1E400" << -std::numeric_limits<double>::max();
        QTest::newRow("tiny") << "1E-400" << 0.0;
        QTest::newRow("tiny without exponent") << "0." + QString(400, '0') + "1" << 0.0;
        QTest::newRow("huge without exponent") << "1" + QString(400, '0') << std::numeric_limits<double>::max();
        QTest::newRow("huge exponent digits") << "1E99999999999999999999" << std::numeric_limits<double>::max();
        QTest::newRow("long hex") << "&H" + QString(300, 'F') << std::numeric_limits<double>::max();
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(values::numericValue(text), expected);
    }

    void forms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("plain");
        QTest::newRow("seven") << 7.0 << " 7" << "7";
        QTest::newRow("half") << 0.5 << " .5" << "0.5";
        QTest::newRow("minus half") << -0.5 << "-.5" << "-0.5";
        QTest::newRow("zero") << 0.0 << " 0" << "0";
        QTest::newRow("negative whole") << -12.0 << "-12" << "-12";
        QTest::newRow("fraction") << 12.25 << " 12.25" << "12.25";
        QTest::newRow("15 digits") << 1.0 / 3.0 << " .333333333333333" << "0.333333333333333";
        QTest::newRow("big") << 1e16 << " 1E+16" << "1E+16";
        QTest::newRow("large whole") << 123456789012345.0 << " 123456789012345" << "123456789012345";
    }
    void forms()
    {
        QFETCH(double, value);
        QFETCH(QString, padded);
        QFETCH(QString, plain);
        QCOMPARE(values::paddedForm(value), padded);
        QCOMPARE(values::plainForm(value), plain);
    }

    void plainFormUsesTheUsersDecimalSeparator()
    {
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(values::plainForm(0.5), QString("0,5"));
        QCOMPARE(values::paddedForm(0.5), QString(" .5"));
        QCOMPARE(values::localeNumber(12.5f), QString("12,5"));
        QCOMPARE(values::parseLocaleNumber("12,5"), std::optional<double>(12.5));
        QLocale::setDefault(QLocale::c());
    }

    void roundings_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("nearest");
        QTest::addColumn<double>("floor");
        QTest::newRow("2.5") << 2.5 << 2.0 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0 << 3.0;
        QTest::newRow("-2.5") << -2.5 << -2.0 << -3.0;
        QTest::newRow("12.5") << 12.5 << 12.0 << 12.0;
        QTest::newRow("13.5") << 13.5 << 14.0 << 13.0;
        QTest::newRow("0.4") << 0.4 << 0.0 << 0.0;
        QTest::newRow("2.7") << 2.7 << 3.0 << 2.0;
    }
    void roundings()
    {
        QFETCH(double, value);
        QFETCH(double, nearest);
        QFETCH(double, floor);
        QCOMPARE(values::nearest(value), nearest);
        QCOMPARE(values::floorOf(value), floor);
    }

    // The one percent rule of every readout, over all 256 output values: the whole percent
    // nearest to 100 v / 255, which is never a half away.
    void percentOfEveryOutputValue_data()
    {
        QTest::addColumn<int>("dmx");
        QTest::addColumn<int>("percent");
        for (int v = 0; v <= 255; ++v) {
            // 510 p lies within 255 of 200 v: p is within a half of 100 v / 255.
            int p = 0;
            while (510 * (p + 1) - 200 * v < 255)
                ++p;
            QTest::addRow("%d", v) << v << p;
        }
    }
    void percentOfEveryOutputValue()
    {
        QFETCH(int, dmx);
        QFETCH(int, percent);
        QCOMPARE(values::percentOfDmx(dmx), percent);
        QVERIFY(std::abs(510 * percent - 200 * dmx) < 255);
    }

    void percentReadoutsOfKnownLevels()
    {
        // 1/5@70 puts out 178 and reads 70 (it read 69 rounded down); 85 % puts out 216.
        const std::pair<int, int> known[] = {{0, 0}, {1, 0}, {2, 1}, {128, 50}, {178, 70}, {216, 85}, {254, 100},
                                             {255, 100}, {-5, 0}, {300, 100}};
        for (const auto& [dmx, percent] : known)
            QCOMPARE(values::percentOfDmx(dmx), percent);
        // A fader percent p puts out p x 2.55 rounded down or to the nearest: either reads p.
        for (int p = 0; p <= 100; ++p) {
            QCOMPARE(values::percentOfDmx(int(std::floor(values::single(p * 2.55)))), p);
            QCOMPARE(values::percentOfDmx(int(values::nearest(p * 2.55))), p);
        }
    }

    void singleRoundsToBinary32()
    {
        QCOMPARE(double(values::single(100 * 2.55)), 255.0);
        QCOMPARE(double(values::single(50 * 2.55)), 127.5);
        QVERIFY(100 * 2.55 < 255.0); // the binary64 constant is just below 2.55
    }

    void integerFields_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<int>("clamped");
        QTest::newRow("in range") << 100.0 << true << 100;
        QTest::newRow("rounds even") << 32766.5 << true << 32766;
        QTest::newRow("top") << 32767.0 << true << 32767;
        QTest::newRow("above") << 32767.5 << false << 32767;
        QTest::newRow("bottom") << -32768.0 << true << -32768;
        QTest::newRow("below") << -40000.0 << false << -32768;
        QTest::newRow("nan") << std::nan("") << false << 0;
    }
    void integerFields()
    {
        QFETCH(double, value);
        QFETCH(bool, fits);
        QFETCH(int, clamped);
        QCOMPARE(values::toInteger(value).has_value(), fits);
        QCOMPARE(int(values::toIntegerClamped(value)), clamped);
    }

    void hashPointZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << 2.5 << "2.5";
        QTest::newRow("half") << 0.5 << ".5";
        QTest::newRow("ten") << 10.0 << "10.0";
        QTest::newRow("zero") << 0.0 << ".0";
        QTest::newRow("rounds") << 1.25 << "1.3";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("negative rounding to zero") << -0.04 << ".0";
        QTest::newRow("the largest whole with tenths") << 999999999999999.0 << "999999999999999.0";
        QTest::newRow("no tenths left") << 123456789012345678.0 << "123456789012345680.0";
        QTest::newRow("largest double") << std::numeric_limits<double>::max()
                                        << QString::number(std::numeric_limits<double>::max(), 'f', 0) + ".0";
        QTest::newRow("infinity") << -std::numeric_limits<double>::infinity()
                                  << "-" + QString::number(std::numeric_limits<double>::max(), 'f', 0) + ".0";
        QTest::newRow("nan") << std::nan("") << ".0";
    }
    void hashPointZero()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(values::hashPointZero(value), text);
    }

    // Where a double cannot become an int as it is: held at the ends, NaN as 0.
    void truncatedInt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("fraction toward zero") << 2.9 << 2;
        QTest::newRow("negative toward zero") << -2.9 << -2;
        QTest::newRow("top") << 2147483647.0 << 2147483647;
        QTest::newRow("above") << 1e300 << 2147483647;
        QTest::newRow("below") << -1e300 << int(-2147483647 - 1);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2147483647;
        QTest::newRow("nan") << std::nan("") << 0;
    }
    void truncatedInt()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(values::truncatedInt(value), expected);
    }

    void textFormsOfNonNumbers()
    {
        const double largest = std::numeric_limits<double>::max();
        QCOMPARE(values::paddedForm(std::nan("")), QString(" 0"));
        QCOMPARE(values::plainForm(std::numeric_limits<double>::infinity()), values::plainForm(largest));
        QCOMPARE(values::paddedForm(-std::numeric_limits<double>::infinity()), values::paddedForm(-largest));
        QVERIFY(std::isinf(values::single(1e300)));
        QVERIFY(values::single(-1e300) < 0);
        QCOMPARE(double(values::single(3.4028234663852886e38)), 3.4028234663852886e38); // the largest Single
    }

    void localeNumbersRoundTrip()
    {
        QCOMPARE(values::localeNumber(3630.0f), QString("3630"));
        QCOMPARE(values::localeNumber(0.1f), QString("0.1"));
        QCOMPARE(values::parseLocaleNumber("abc"), std::optional<double>());
        QCOMPARE(values::parseLocaleNumber(" 42 "), std::optional<double>(42));
    }
};

QTEST_APPLESS_MAIN(TestValues)
#include "test_values.moc"
