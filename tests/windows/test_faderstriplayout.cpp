/*
 * Checks the geometry and bump rules the faders window relies on, using only the static functions
 * of FaderStripLayout and BumpRule and building no widget. It covers how many columns fit a width,
 * how the horizontal scroll bar is sized and placed, where each control of a column is built, how
 * scrolling shifts it, and what a bump button does to a fader position on press and on release.
 * Each case is a data row, so a layout change fails row by row.
 */
#include "windows/BumpRule.h"
#include "windows/FaderStripLayout.h"

#include <QTest>

class TestFaderStripLayout : public QObject {
    Q_OBJECT
  private slots:
    // In these rows the maximum is the channels not in view, held at 1 or more. The large step is
    // one less than the columns that fit, also held at 1 or more. The bar shows only while the
    // width is at most channels × 520. For 16 in 6000, 11 fit, so the maximum is 5 and the large
    // step 10.
    void scrollBarForAWindowWidth_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("fit");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("largeStep");
        QTest::addColumn<bool>("visible");
        QTest::newRow("16 in 6000") << 16 << 6000.0 << 11 << 5 << 10 << true;
        QTest::newRow("16 in exactly 16 columns") << 16 << 8320.0 << 16 << 1 << 15 << true;
        QTest::newRow("16 just wider than 16 columns") << 16 << 8321.0 << 16 << 1 << 15 << false;
        QTest::newRow("16 in a wide window") << 16 << 20000.0 << 38 << 1 << 37 << false;
        // The width is rounded half to even before dividing by the 520 pitch. Both 1039.5 and
        // 1040.5 become 1040, two columns, while 1039.4 becomes 1039, one.
        QTest::newRow("width rounds halves to even, down") << 16 << 1039.5 << 2 << 14 << 1 << true;
        QTest::newRow("width rounds halves to even, up") << 16 << 1040.5 << 2 << 14 << 1 << true;
        QTest::newRow("just under two columns") << 16 << 1039.4 << 1 << 15 << 1 << true;
        QTest::newRow("narrower than a column") << 16 << 300.0 << 0 << 16 << 1 << true;
        QTest::newRow("512 in 6000") << 512 << 6000.0 << 11 << 501 << 10 << true;
        QTest::newRow("no channels") << 0 << 3870.0 << 7 << 1 << 6 << false;
    }
    void scrollBarForAWindowWidth() {
        QFETCH(int, channels);
        QFETCH(double, width);
        QFETCH(int, fit);
        QFETCH(int, maximum);
        QFETCH(int, largeStep);
        QFETCH(bool, visible);
        QCOMPARE(FaderStripLayout::columnsThatFit(width), fit);
        const ScrollBarLayout bar = FaderStripLayout::scrollBar(channels, width, 7170);
        QCOMPARE(bar.maximum, maximum);
        QCOMPARE(bar.largeStep, largeStep);
        QCOMPARE(bar.visible, visible);
    }

    // The bar goes where the window's height puts it, held below the Scene B bump buttons and
    // inside the area below the menu bar.
    void scrollBarFollowsTheWindowsBottomAndWidth_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<int>("top");
        // The top is the height less 1250 plus the 270 margin, 8000 - 980 = 7020. It is held
        // between the Scene B bump buttons' bottom, 6345 + 345 = 6690, and the client height less
        // the margin.
        QTest::newRow("by the window's height") << 8000 << 7500 << 8000 - 1250 + 270;
        QTest::newRow("never over the bump buttons") << 7500 << 7200 << 6690;
        QTest::newRow("never below the area") << 9000 << 7200 << 7200 - 270;
        // The area limit, 6000 - 270 = 5730, lies above the buttons' bottom, and the buttons win,
        // so the top stays 6690.
        QTest::newRow("an area too low still keeps it off the buttons") << 7170 << 6000 << 6690;
    }
    void scrollBarFollowsTheWindowsBottomAndWidth() {
        QFETCH(int, height);
        QFETCH(int, clientHeight);
        QFETCH(int, top);
        const ScrollBarLayout bar = FaderStripLayout::scrollBar(16, 6000, height, 270, clientHeight);
        QCOMPARE(bar.top, top);
        QCOMPARE(bar.width, 5850);
        // The least client height is the buttons' bottom plus the margin, the smallest area that
        // holds the bar wholly below them.
        QCOMPARE(FaderStripLayout::leastClientHeight(270), 6690 + 270);
    }

    void columnsAreBuiltAtTheirPitch_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<bool>("sceneB");
        QTest::addColumn<int>("channelIndex");
        QTest::addColumn<QRect>("rect");
        const auto row = [](const char* name, FaderControl c, bool b, int i, QRect r) {
            QTest::newRow(name) << int(c) << b << i << r;
        };
        row("label A, first column", FaderControl::Label, false, 0, QRect(45, 105, 500, 435));
        // Columns step 520 to the right, so the third label starts at 45 + 2 × 520 = 1085.
        row("label A, third column", FaderControl::Label, false, 2, QRect(1085, 105, 535, 435));
        row("label B", FaderControl::Label, true, 0, QRect(45, 3605, 535, 300));
        row("readout A", FaderControl::Level, false, 1, QRect(580, 585, 500, 255));
        // Scene B readouts, faders, boxes and bump buttons sit 3300 lower than Scene A's. The
        // Scene B label sits 3500 lower and is shorter.
        row("readout B", FaderControl::Level, true, 1, QRect(580, 3885, 500, 255));
        row("fader A", FaderControl::Slider, false, 3, QRect(1575, 855, 555, 2025));
        row("fader B", FaderControl::Slider, true, 3, QRect(1575, 4155, 555, 2025));
        row("box A", FaderControl::Led, false, 0, QRect(90, 2865, 135, 165));
        row("box B", FaderControl::Led, true, 0, QRect(90, 6165, 135, 165));
        row("bump A", FaderControl::Bump, false, 15, QRect(7905, 3045, 375, 345));
        row("bump B", FaderControl::Bump, true, 15, QRect(7905, 6345, 375, 345));
    }
    void columnsAreBuiltAtTheirPitch() {
        QFETCH(int, control);
        QFETCH(bool, sceneB);
        QFETCH(int, channelIndex);
        QFETCH(QRect, rect);
        QCOMPARE(FaderStripLayout::builtRect(FaderControl(control), sceneB, channelIndex), rect);
    }

    void scrollingMovesColumnsByWholePitches() {
        // Scrolled to 5, channel 6 stands where channel 1 was built; channel 1 lies off the left edge.
        QCOMPARE(FaderStripLayout::scrolledLeft(FaderControl::Slider, 5, 5), 15);
        QCOMPARE(FaderStripLayout::scrolledLeft(FaderControl::Label, 0, 5), 45 - 2600);
        // Built at 105 + 15 × 520 and scrolled back 5 × 520, the last bump button stands ten
        // pitches in.
        QCOMPARE(FaderStripLayout::scrolledLeft(FaderControl::Bump, 15, 5), 105 + 5200);
    }

    void bumpButtons_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("released");
        // Positions run inverted, 0 full and 100 off, so before 40 means 60 %. A right press turns
        // off any level of 50 % or more and brings any lower level to full.
        QTest::newRow("right at 60 % turns off") << 40 << true << 100 << 100;
        QTest::newRow("right at 50 % turns off") << 50 << true << 100 << 100;
        QTest::newRow("right at 49 % turns full") << 51 << true << 0 << 0;
        QTest::newRow("right at off turns full") << 100 << true << 0 << 0;
        QTest::newRow("left flashes from 40 %") << 60 << false << 0 << 100;
        QTest::newRow("left flashes from full") << 0 << false << 0 << 100;
    }
    void bumpButtons() {
        QFETCH(int, before);
        QFETCH(bool, right);
        QFETCH(int, pressed);
        QFETCH(int, released);
        const int afterPress = BumpRule::onPress(before, right);
        QCOMPARE(afterPress, pressed);
        // One right row ends off and another full, which no single release value could give. The
        // right release therefore returns nothing, and value_or keeps the press result.
        QCOMPARE(BumpRule::onRelease(right).value_or(afterPress), released);
    }
};

QTEST_GUILESS_MAIN(TestFaderStripLayout)
#include "test_faderstriplayout.moc"
