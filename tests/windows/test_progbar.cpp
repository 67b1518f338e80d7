#include "windows/ColourCode.h"
#include "windows/ProgBar.h"
#include "support/PaintCounter.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr std::uint32_t kRed = colourcode::fromRgb(255, 0, 0);
constexpr std::uint32_t kBlue = colourcode::fromRgb(0, 0, 255);

// Rows (or columns) of the image, counted by which of the two colours fills them entirely.
struct Fill {
    int back = 0, bar = 0, other = 0;
};

Fill countRows(const QImage& image, QColor back, QColor bar)
{
    Fill f;
    for (int y = 0; y < image.height(); ++y) {
        bool allBack = true, allBar = true;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            allBack = allBack && c == back;
            allBar = allBar && c == bar;
        }
        allBack ? ++f.back : allBar ? ++f.bar : ++f.other;
    }
    return f;
}

// A borderless bar with plain colours, so every pixel of it is one of the two.
void plainColours(ProgBar& bar)
{
    bar.setBorderStyle(0);
    bar.setBackColor(kRed);
    bar.setBarColor(kBlue);
}

} // namespace

class TestProgBar : public QObject {
    Q_OBJECT
private slots:
    void settersKeepTheInvariants_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("wantMin");
        QTest::addColumn<int>("wantMax");
        QTest::addColumn<int>("wantValue");
        QTest::newRow("Max 0 with Min 0") << 0 << 100 << 0 << "Max" << 0 << 0 << 1 << 0;
        QTest::newRow("Max negative") << 0 << 100 << 50 << "Max" << -7 << 0 << 1 << 1;
        QTest::newRow("Max below Min") << 20 << 100 << 20 << "Max" << 10 << 20 << 21 << 20;
        QTest::newRow("Max equal to Min") << 20 << 100 << 30 << "Max" << 20 << 20 << 21 << 21;
        QTest::newRow("Max below Value lowers Value") << 0 << 255 << 200 << "Max" << 100 << 0 << 100 << 100;
        QTest::newRow("Min above Max") << 0 << 255 << 0 << "Min" << 300 << 254 << 255 << 254;
        QTest::newRow("Min negative") << 10 << 255 << 10 << "Min" << -5 << 0 << 255 << 10;
        QTest::newRow("Min above Value raises Value") << 0 << 255 << 5 << "Min" << 40 << 40 << 255 << 40;
        QTest::newRow("Min at Max 1") << 0 << 1 << 0 << "Min" << 1 << 0 << 1 << 0;
        QTest::newRow("Value above Max") << 0 << 255 << 0 << "Value" << 300 << 0 << 255 << 255;
        QTest::newRow("Value below Min") << 0 << 255 << 10 << "Value" << -1 << 0 << 255 << 0;
        QTest::newRow("Value inside") << 10 << 255 << 10 << "Value" << 128 << 10 << 255 << 128;
        QTest::newRow("Max at the top of the range") << 0 << 255 << 10 << "Max" << INT32_MAX << 0 << INT32_MAX << 10;
        QTest::newRow("Value at the bottom of the range") << 0 << 255 << 10 << "Value" << INT32_MIN << 0 << 255 << 0;
    }
    void settersKeepTheInvariants()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        QFETCH(QString, property);
        QFETCH(int, argument);
        ProgBar bar;
        bar.setMax(max);
        bar.setMin(min);
        bar.setValue(value);
        QCOMPARE(bar.min(), min);
        QCOMPARE(bar.max(), max);
        QCOMPARE(bar.value(), value);
        if (property == "Max")
            bar.setMax(argument);
        else if (property == "Min")
            bar.setMin(argument);
        else
            bar.setValue(argument);
        QTEST(int(bar.min()), "wantMin");
        QTEST(int(bar.max()), "wantMax");
        QTEST(int(bar.value()), "wantValue");
    }

    void borderStyleIsZeroOrOne_data()
    {
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("want");
        QTest::addColumn<bool>("framed");
        QTest::newRow("5") << 5 << 1 << true;
        QTest::newRow("-3") << -3 << 0 << false;
        QTest::newRow("0") << 0 << 0 << false;
        QTest::newRow("1") << 1 << 1 << true;
    }
    void borderStyleIsZeroOrOne()
    {
        QFETCH(int, argument);
        ProgBar bar;
        bar.setBorderStyle(argument);
        QTEST(int(bar.borderStyle()), "want");
        QTEST(bar.frameWidth() > 0, "framed");
    }

    void everySetterReportsItsSavedName()
    {
        ProgBar bar;
        bar.setValue(80);
        QSignalSpy spy(&bar, &ProgBar::propertyChanged);
        bar.setBackColor(kRed);
        bar.setBarColor(kBlue);
        bar.setVertical(true);
        bar.setMin(3);
        bar.setValue(4);
        bar.setBorderStyle(0);
        bar.setMax(50); // lowers Value through its setter first
        QStringList names;
        for (const auto& args : spy)
            names << args.at(0).toString();
        QCOMPARE(names, (QStringList{"BackColor", "BarColor", "Vertical", "Min", "Value", "BorderStyle", "Max"}));
        spy.clear();
        bar.setValue(40);
        bar.setMax(20);
        names.clear();
        for (const auto& args : spy)
            names << args.at(0).toString();
        QCOMPARE(names, (QStringList{"Value", "Value", "Max"}));
    }

    void newControlHasTheDefaultsAndSavesNothing()
    {
        ProgBar bar;
        QCOMPARE(bar.backColor(), 0x8000000Fu);
        QCOMPARE(bar.barColor(), 0x8000000Du);
        QCOMPARE(bar.vertical(), false);
        QCOMPARE(bar.max(), 100);
        QCOMPARE(bar.min(), 0);
        QCOMPARE(bar.value(), 50);
        QCOMPARE(bar.borderStyle(), 1);
        PropertyBag bag;
        bar.saveProperties(bag);
        QVERIFY(bag.entries().empty());
    }

    void savesOnlyWhatDiffersInTheFixedOrder()
    {
        ProgBar bar;
        bar.setBorderStyle(0);
        bar.setValue(7);
        bar.setMax(255);
        bar.setVertical(true);
        bar.setBarColor(kRed);
        PropertyBag bag;
        bar.saveProperties(bag);
        QStringList names;
        for (const auto& [name, value] : bag.entries())
            names << name;
        QCOMPARE(names, (QStringList{"BarColor", "Vertical", "Max", "Value", "BorderStyle"}));

        ProgBar copy;
        copy.loadProperties(bag);
        QCOMPARE(copy.barColor(), kRed);
        QCOMPARE(copy.backColor(), 0x8000000Fu);
        QCOMPARE(copy.vertical(), true);
        QCOMPARE(copy.max(), 255);
        QCOMPARE(copy.value(), 7);
        QCOMPARE(copy.borderStyle(), 0);
    }

    void loadTakesDefaultsForAbsentAndSkipsUnreadable()
    {
        ProgBar bar;
        bar.setMax(200);
        bar.setValue(150);
        bar.setVertical(true);
        PropertyBag bag;
        bag.write("Max", "not a number");
        bag.write("Min", QVariant(qlonglong(1) << 40)); // no 32-bit integer
        bag.write("Vertical", "maybe");
        bag.write("BackColor", -2147483633); // 0x8000000F saved as a signed 32-bit value
        bag.write("BarColor", "255");
        bag.write("BorderStyle", 9);
        bar.loadProperties(bag);
        QCOMPARE(bar.max(), 200);       // kept: unreadable
        QCOMPARE(bar.min(), 0);         // kept: unreadable
        QCOMPARE(bar.vertical(), true); // kept: unreadable
        QCOMPARE(bar.value(), 50);      // absent: the default
        QCOMPARE(bar.backColor(), 0x8000000Fu);
        QCOMPARE(bar.barColor(), 255u);
        QCOMPARE(bar.borderStyle(), 1); // read, then held by its setter
    }

    void paintsTheFillFromValue_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("barRows"); // rows (vertical) or columns (horizontal) of bar colour
        QTest::newRow("vertical at Min") << true << 0 << 0;
        QTest::newRow("vertical at Max") << true << 255 << 255;
        QTest::newRow("vertical 128 of 255") << true << 128 << 128;
        QTest::newRow("horizontal at Min") << false << 0 << 0;
        QTest::newRow("horizontal at Max") << false << 255 << 255;
        QTest::newRow("horizontal 128 of 255") << false << 128 << 128;
    }
    void paintsTheFillFromValue()
    {
        QFETCH(bool, vertical);
        QFETCH(int, value);
        QFETCH(int, barRows);
        ProgBar bar;
        plainColours(bar);
        bar.setVertical(vertical);
        bar.setMax(255);
        bar.setValue(value);
        bar.resize(vertical ? 13 : 255, vertical ? 255 : 13);
        QImage image = bar.grab().toImage();
        if (!vertical) {
            QTransform turn;
            turn.rotate(-90); // columns become rows, the left edge the bottom
            image = image.transformed(turn);
        }
        const Fill fill = countRows(image, QColor(255, 0, 0), QColor(0, 0, 255));
        QCOMPARE(fill.other, 0);
        QCOMPARE(fill.bar, barRows);
        QCOMPARE(fill.back, 255 - barRows);
        if (barRows > 0 && barRows < 255) // the bar rises from the bottom edge
            QCOMPARE(image.pixelColor(0, image.height() - 1), QColor(0, 0, 255));
    }

    void rescalesWithItsSize()
    {
        ProgBar bar;
        plainColours(bar);
        bar.setVertical(true);
        bar.setMax(255);
        bar.setValue(128);
        bar.resize(10, 510);
        const Fill fill = countRows(bar.grab().toImage(), QColor(255, 0, 0), QColor(0, 0, 255));
        QCOMPARE(fill.bar, 256);
        QCOMPARE(fill.back, 254);
    }

    // The bar draws its border itself, pixel for pixel the plain box frame of the style, over an
    // opaque fill: nothing of the window behind it shows through.
    void theBorderIsThePlainBoxAndEveryPixelIsPainted()
    {
        ProgBar bar;
        plainColours(bar);
        bar.setBorderStyle(1);
        bar.setMax(255);
        bar.setValue(100);
        bar.resize(13, 120);
        QFrame box;
        box.setFrameStyle(QFrame::Box | QFrame::Plain);
        box.setPalette(bar.palette());
        box.resize(bar.size());
        const QImage drawn = bar.grab().toImage();
        const QImage frame = box.grab().toImage();
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const bool edge = x == 0 || y == 0 || x == drawn.width() - 1 || y == drawn.height() - 1;
                const QColor c = drawn.pixelColor(x, y);
                if (edge)
                    QVERIFY2(c == frame.pixelColor(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                else
                    QVERIFY(c == QColor(255, 0, 0) || c == QColor(0, 0, 255));
            }
        QVERIFY(bar.testAttribute(Qt::WA_OpaquePaintEvent));
    }

    // A value that moves the fill by no whole pixel repaints nothing; one that moves it repaints.
    void repaintsOnlyWhenTheFillMovesAPixel()
    {
        ProgBar bar;
        plainColours(bar);
        bar.setVertical(true);
        bar.setMax(255);
        bar.resize(13, 100);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QTest::qWait(50); // every paint of the set-up is done
        PaintCounter counter;
        counter.watch(&bar);
        int moves = 0;
        int fill = 100; // at 0 the whole height is background
        for (int value = 1; value <= 255; ++value) {
            bar.setValue(value);
            QCoreApplication::processEvents();
            const int now = countRows(bar.grab().toImage(), QColor(255, 0, 0), QColor(0, 0, 255)).back;
            moves += now != fill;
            fill = now;
        }
        QCOMPARE(moves, 100);
        // Each grab paints once more; the window's first exposure may add one paint at the start.
        const int repaints = counter.total() - 255;
        QVERIFY2(repaints >= moves && repaints <= moves + 1, qPrintable(QString::number(repaints)));
    }

    void systemColourCodesFollowThePalette()
    {
        ProgBar bar;
        bar.setBorderStyle(0);
        QPalette palette = bar.palette();
        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        palette.setColor(QPalette::Highlight, QColor(4, 5, 6));
        bar.setPalette(palette);
        bar.setMax(10);
        bar.setValue(5);
        bar.resize(20, 20);
        const QImage image = bar.grab().toImage();
        QCOMPARE(image.pixelColor(2, 10), QColor(4, 5, 6));  // bar, from the left
        QCOMPARE(image.pixelColor(17, 10), QColor(1, 2, 3)); // background
    }

    void clickIsPassedOn()
    {
        ProgBar bar;
        bar.resize(30, 30);
        QSignalSpy clicks(&bar, &ProgBar::Click);
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(&bar, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestProgBar)
#include "test_progbar.moc"
