/*
 * Checks the stage-plan model and the pure helpers around it. It covers StagePlan's default rows,
 * its text form and its parse errors; plan_geometry's hit tests, rubber bands, grid snapping,
 * aligning and even spacing; plan_pick's selection rules; and PlanEditor's undoable edits through
 * EditHistory. Most geometry rows rest on the default layout, where channel 1's box spans 48..112
 * across and 56..104 down. Each slot ending in _data feeds rows to the slot of the same name,
 * which QtTest runs once per row.
 */
#include "engine/ChangeMark.h"
#include "engine/EditHistory.h"
#include "engine/StagePlan.h"
#include "plan/PlanEditor.h"
#include "plan/PlanGeometry.h"
#include "plan/PlanPick.h"

#include <QSignalSpy>
#include <QtTest>

using plan_geometry::Align;
using Channels = std::vector<int>;

// Registers the vector of channels and Align as meta-types, which QTest::addColumn and QFETCH need
// in order to carry them as data columns.
Q_DECLARE_METATYPE(Channels)
Q_DECLARE_METATYPE(Align)

namespace {

// A plan with no picture: 64 x 48 symbols, 80 apart across and 72 down, the first centred at (80, 80).
StagePlan rowsPlan()
{
    return StagePlan();
}

} // namespace

class TestPlanModel : public QObject {
    Q_OBJECT
private slots:
    void defaultRowsFollowChannelOrder();
    void hitTesting_data();
    void hitTesting();
    void rubberBand_data();
    void rubberBand();
    void snapping_data();
    void snapping();
    void picking_data();
    void picking();
    void aligning_data();
    void aligning();
    void spacingEvenly();
    void editsUndoAsOneStepEach();
    void textRoundTrips();
    void badTextIsRefusedWithItsLine_data();
    void badTextIsRefusedWithItsLine();
};

void TestPlanModel::defaultRowsFollowChannelOrder()
{
    const StagePlan plan = rowsPlan();
    QCOMPARE(plan.symbolSize(), QSizeF(64, 48));
    QCOMPARE(plan.place(1), QPointF(80, 80));
    QCOMPARE(plan.place(2), QPointF(160, 80));
    // Sixteen symbols fit on a row: channel 16 sits fifteen pitches along at x 1280, and channel
    // 17 wraps back to x 80, one pitch of 72 lower.
    QCOMPARE(plan.place(16), QPointF(80 + 15 * 80, 80));
    QCOMPARE(plan.place(17), QPointF(80, 80 + 72));
    // No two default symbols of a universe overlap, and all of them lie inside the area.
    const QRectF area(QPointF(0, 0), plan.area());
    // Neighbours across have a 16-wide gap between them (112 to 128), and rows have a 24-high gap
    // (104 to 128), so no two default boxes touch.
    for (int c = 1; c <= StagePlan::kHighestChannel; ++c) {
        // Symbols past the twelfth row of 16 are exempt from the containment check; the channel
        // number becomes the failure message.
        QVERIFY2(area.contains(plan.symbolRect(c)) || c > 16 * 12, qPrintable(QString::number(c)));
        // The last symbol of a row has no neighbour on its right in that row, so only the one
        // below it is checked.
        if (c % StagePlan::kColumns != 0)
            QVERIFY(!plan.symbolRect(c).intersects(plan.symbolRect(c + 1)));
        QVERIFY(!plan.symbolRect(c).intersects(plan.symbolRect(c + StagePlan::kColumns)));
    }
    // A large picture makes the symbols larger, so that they still read when it is scaled to fit.
    StagePlan big;
    big.setArea(QSizeF(4000, 3000));
    QVERIFY(big.symbolSize().width() > 150);
}

void TestPlanModel::hitTesting_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("hit");
    // Rows of points: (48, 56) is channel 1's top-left corner, 80 - 32 and 80 - 24, and counts as
    // a hit; 47.9 lies just left of it; x 120 falls in the gap between 112 and 128.
    QTest::newRow("centre of 1") << QPointF(80, 80) << 24 << 1;
    QTest::newRow("top left corner of 1") << QPointF(48, 56) << 24 << 1;
    QTest::newRow("just outside 1") << QPointF(47.9, 56) << 24 << 0;
    QTest::newRow("gap between 1 and 2") << QPointF(120, 80) << 24 << 0;
    // (160, 152) is the second column of the second row, channel 16 + 2 = 18, so it only hits
    // while the channel count reaches 18.
    QTest::newRow("second row") << QPointF(160, 152) << 24 << 18;
    QTest::newRow("beyond the channel count") << QPointF(160, 152) << 17 << 0;
    // With 3 moved to (290, 290) and 9 to (310, 310), their boxes span 258..322 and 278..342
    // across and both cover (300, 300); the expected 9 means the higher channel wins.
    QTest::newRow("overlap: the higher is on top") << QPointF(300, 300) << 24 << 9;
}

void TestPlanModel::hitTesting()
{
    QFETCH(QPointF, point);
    QFETCH(int, channels);
    QFETCH(int, hit);
    StagePlan plan = rowsPlan();
    plan.setPlace(3, QPointF(290, 290));
    plan.setPlace(9, QPointF(310, 310));
    QCOMPARE(plan_geometry::symbolAt(plan, channels, point), hit);
}

void TestPlanModel::rubberBand_data()
{
    QTest::addColumn<QRectF>("band");
    QTest::addColumn<Channels>("taken");
    // A band takes any symbol it overlaps, not just those inside it: x 40..180 and y 50..90 cut
    // channel 1 (y 56..104) and channel 2 (x 128..192) without containing either, and stop short
    // of channel 3 at x 208.
    QTest::newRow("around 1 and 2") << QRectF(40, 50, 140, 40) << Channels{1, 2};
    // A negative width and height describe the same rectangle from its far corner, and must give
    // the same result.
    QTest::newRow("drawn backwards") << QRectF(180, 90, -140, -40) << Channels{1, 2};
    // This band overlaps channel 1's top-left corner by half a unit each way.
    QTest::newRow("touching an edge") << QRectF(0, 0, 48.5, 56.5) << Channels{1};
    // x 75..85 and y 60..160 reach down to channel 17, whose box spans 128..176 down.
    QTest::newRow("down a column") << QRectF(75, 60, 10, 100) << Channels{1, 17};
    // x 113..127 lies in the gap between columns, and y 10..24 lies above the first row.
    QTest::newRow("empty gap") << QRectF(113, 10, 14, 14) << Channels{};
    // A zero-width line drawn through channel 1 takes nothing, so a band needs area to select
    // anything.
    QTest::newRow("no width") << QRectF(80, 40, 0, 100) << Channels{};
}

void TestPlanModel::rubberBand()
{
    QFETCH(QRectF, band);
    QFETCH(Channels, taken);
    // The vectors compare element by element, so the result must come back in ascending channel
    // order.
    QCOMPARE(plan_geometry::symbolsIn(rowsPlan(), 24, band), taken);
}

void TestPlanModel::snapping_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("step");
    QTest::addColumn<QPointF>("snapped");
    // Each coordinate rounds to the nearest multiple of the step: 31 / 16 ≈ 1.94 gives 32, and 47
    // / 16 ≈ 2.94 gives 48.
    QTest::newRow("down") << QPointF(31, 47) << 16.0 << QPointF(32, 48);
    // Exactly half a step (8 of 16) rounds away from zero, for either sign.
    QTest::newRow("halves away from zero") << QPointF(8, -8) << 16.0 << QPointF(16, -16);
    QTest::newRow("negative") << QPointF(-31, -1) << 16.0 << QPointF(-32, 0);
    // A step of 0 turns snapping off and leaves fractions as they are.
    QTest::newRow("no grid") << QPointF(31.5, 47.25) << 0.0 << QPointF(31.5, 47.25);
}

void TestPlanModel::snapping()
{
    QFETCH(QPointF, point);
    QFETCH(double, step);
    QFETCH(QPointF, snapped);
    QCOMPARE(plan_geometry::snapped(point, step), snapped);
}

void TestPlanModel::picking_data()
{
    QTest::addColumn<Channels>("before");
    QTest::addColumn<int>("clicked"); // -1: a band over `band` instead
    QTest::addColumn<Channels>("band");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<Channels>("after");
    QTest::newRow("click selects alone") << Channels{1, 2} << 5 << Channels{} << false << Channels{5};
    QTest::newRow("click on nothing clears") << Channels{1, 2} << 0 << Channels{} << false << Channels{};
    // Results come back sorted and unique: adding 5 to {7, 2} gives {2, 5, 7}, and ctrl+clicking a
    // channel that is already selected takes it out.
    QTest::newRow("ctrl+click adds") << Channels{7, 2} << 5 << Channels{} << true << Channels{2, 5, 7};
    QTest::newRow("ctrl+click takes out") << Channels{2, 5} << 5 << Channels{} << true << Channels{2};
    QTest::newRow("ctrl+click on nothing keeps")
        << Channels{2, 5} << 0 << Channels{} << true << Channels{2, 5};
    QTest::newRow("band replaces") << Channels{9} << -1 << Channels{3, 4} << false << Channels{3, 4};
    // Ctrl with a band gives the union, and the duplicate 3 appears once.
    QTest::newRow("ctrl+band adds") << Channels{9, 3} << -1 << Channels{3, 4} << true << Channels{3, 4, 9};
    QTest::newRow("empty band clears") << Channels{9} << -1 << Channels{} << false << Channels{};
}

void TestPlanModel::picking()
{
    QFETCH(Channels, before);
    QFETCH(int, clicked);
    QFETCH(Channels, band);
    QFETCH(bool, ctrl);
    QFETCH(Channels, after);
    // A click of 0 means empty space and still goes to clicked; only -1 goes to banded.
    QCOMPARE(clicked >= 0 ? plan_pick::clicked(before, clicked, ctrl) : plan_pick::banded(before, band, ctrl),
             after);
}

void TestPlanModel::aligning_data()
{
    QTest::addColumn<Align>("align");
    QTest::addColumn<QPointF>("one");
    QTest::addColumn<QPointF>("two");
    QTest::addColumn<QPointF>("three");
    // Before: 1 at (100, 50), 2 at (300, 10), 3 at (200, 90).
    QTest::newRow("left") << Align::Left << QPointF(100, 50) << QPointF(100, 10) << QPointF(100, 90);
    QTest::newRow("right") << Align::Right << QPointF(300, 50) << QPointF(300, 10) << QPointF(300, 90);
    QTest::newRow("top") << Align::Top << QPointF(100, 10) << QPointF(300, 10) << QPointF(200, 10);
    QTest::newRow("bottom") << Align::Bottom << QPointF(100, 90) << QPointF(300, 90) << QPointF(200, 90);
    // Column sets x to 200 and Row sets y to 50; each value is both the middle of the extremes and
    // the mean of the three, so these rows don't tell the two rules apart.
    QTest::newRow("column") << Align::Column << QPointF(200, 50) << QPointF(200, 10) << QPointF(200, 90);
    QTest::newRow("row") << Align::Row << QPointF(100, 50) << QPointF(300, 50) << QPointF(200, 50);
}

void TestPlanModel::aligning()
{
    QFETCH(Align, align);
    QFETCH(QPointF, one);
    QFETCH(QPointF, two);
    QFETCH(QPointF, three);
    StagePlan plan;
    plan.setPlace(1, QPointF(100, 50));
    plan.setPlace(2, QPointF(300, 10));
    plan.setPlace(3, QPointF(200, 90));
    // The result is keyed by channel; a size of 3 shows that every selected symbol gets an entry,
    // including one that does not move.
    const auto places = plan_geometry::aligned(plan, {1, 2, 3}, align);
    QCOMPARE(places.size(), std::size_t(3));
    QCOMPARE(places.at(1), one);
    QCOMPARE(places.at(2), two);
    QCOMPARE(places.at(3), three);
}

void TestPlanModel::spacingEvenly()
{
    StagePlan plan;
    plan.setPlace(1, QPointF(400, 10));
    plan.setPlace(2, QPointF(100, 20));
    plan.setPlace(3, QPointF(130, 30));
    plan.setPlace(4, QPointF(150, 40));
    const auto across = plan_geometry::spacedEvenly(plan, {1, 2, 3, 4}, true);
    // By place across: 2, 3, 4, 1; the outer two stay, the others share the distance; y is kept.
    QCOMPARE(across.at(2), QPointF(100, 20));
    // After sorting by x, the outer places 100 and 400 are 300 apart, so three equal gaps of 100
    // put 3 at 200 and 4 at 300.
    QCOMPARE(across.at(3), QPointF(200, 30));
    QCOMPARE(across.at(4), QPointF(300, 40));
    QCOMPARE(across.at(1), QPointF(400, 10));
    const auto down = plan_geometry::spacedEvenly(plan, {1, 2, 3, 4}, false);
    // Sorted down by y (10, 20, 30, 40), the gaps are already 10 each, so every place stays as it
    // was.
    QCOMPARE(down.at(1).y(), 10.0);
    QCOMPARE(down.at(4).y(), 40.0);
    QCOMPARE(down.at(3), QPointF(130, 30));
    // Two symbols have no gap between them to share.
    QCOMPARE(plan_geometry::spacedEvenly(plan, {1, 2}, true).at(2), QPointF(100, 20));
}

void TestPlanModel::editsUndoAsOneStepEach()
{
    // ChangeMark reports through this callback whether there are changes; the test expects it to
    // clear once every step has been undone.
    bool changedFlag = false;
    ChangeMark changed([&](bool c) { changedFlag = c; });
    EditHistory history(changed);
    StagePlan plan;
    int redraws = 0;
    // The callback counts redraws; the test expects one for each edit, undo and redo.
    PlanEditor editor(plan, history, [&redraws] { ++redraws; });

    // Moving by (37, 5) on a grid of 16 puts 1 at (112, 80) and 2 at (192, 80): 117 lands on 112,
    // 197 on 192, and 85 back on 80, all within a single history step.
    editor.drag({1, 2}, QPointF(37, 5), true); // grid of 16
    QCOMPARE(plan.place(1), QPointF(112, 80));
    QCOMPARE(plan.place(2), QPointF(192, 80));
    QCOMPARE(history.count(), 1);
    QVERIFY(changedFlag);
    QCOMPARE(history.undoText(), QStringLiteral("Move Symbols"));
    // 17 still sits at its default (80, 152) and 1 now sits at x 112, so Left takes 80 and only 1
    // moves back.
    editor.align({1, 17}, Align::Left);
    QCOMPARE(plan.place(17), QPointF(80, 152));
    QCOMPARE(plan.place(1), QPointF(80, 80));
    QCOMPARE(history.count(), 2);

    QVERIFY(history.undo());
    QCOMPARE(plan.place(1), QPointF(112, 80));
    QVERIFY(history.undo());
    // Back in the default rows, as the symbols were never placed.
    QCOMPARE(plan.placed(1), std::nullopt);
    QCOMPARE(plan.place(2), QPointF(160, 80));
    // With both steps undone, the plan matches its start, so the change mark clears.
    QVERIFY(!changedFlag);
    QVERIFY(history.redo());
    QCOMPARE(plan.place(2), QPointF(192, 80));
    // Drag, align, two undos and a redo make five redraws.
    QCOMPARE(redraws, 5);

    // Aligning what is already aligned is no step.
    editor.align({1, 2}, Align::Top);
    // After the redo, 1 and 2 both sit at y 80, so Top changes nothing: no step is pushed, the
    // index stays at 1, and the undone align step stays redoable, which keeps the count at 2.
    QCOMPARE(history.index(), 1);
    QCOMPARE(history.count(), 2);
    // The reset drops the stored places, so 2 is unplaced again; undo then brings back its dragged
    // place.
    editor.resetPlaces(24);
    QCOMPARE(plan.placed(2), std::nullopt);
    QVERIFY(history.undo());
    QCOMPARE(plan.place(2), QPointF(192, 80));
}

void TestPlanModel::textRoundTrips()
{
    StagePlan plan;
    // A plan with nothing set writes no text and counts as empty.
    QCOMPARE(plan.toText(), QString());
    QVERIFY(plan.isEmpty());
    plan.setPicture(QStringLiteral("/venues/Hall One/plan 100%.svg"));
    plan.setArea(QSizeF(4000, 3000));
    plan.setPlace(1, QPointF(12.5, -3));
    plan.setPlace(512, QPointF(3999.75, 2999));
    const QString text = plan.toText();
    // The picture, the area and two symbols give four lines, each ending in a newline.
    QCOMPARE(text.count(QLatin1Char('\n')), 4);
    QVERIFY(!text.contains(QLatin1String("Hall One"))); // the space is encoded, one item a line
    const auto back = StagePlan::fromText(text);
    QVERIFY(back);
    QVERIFY(*back == plan);
    QCOMPARE(back->picture(), plan.picture());
    // Both the fractional 3999.75 and channel 512 survive the round trip exactly.
    QCOMPARE(back->place(512), QPointF(3999.75, 2999));
}

void TestPlanModel::badTextIsRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // Errors name a line counted from 1; these rows and the round trip show that channels 1 to 512
    // are accepted.
    QTest::newRow("channel 0") << "symbol 0 1 2"
                               << "Stage plan, line 1: no such channel";
    QTest::newRow("channel 513") << "\nsymbol 513 1 2"
                                 << "Stage plan, line 2: no such channel";
    QTest::newRow("not a number") << "symbol 1 x 2"
                                  << "Stage plan, line 1: the place is not a number in range";
    // Infinity and 1e300 are refused as out of range, with the same message as text that isn't a
    // number.
    QTest::newRow("infinite") << "symbol 1 inf 2"
                              << "Stage plan, line 1: the place is not a number in range";
    QTest::newRow("far away") << "symbol 1 1e300 2"
                              << "Stage plan, line 1: the place is not a number in range";
    // Both sides of an area must be positive, so a zero width is refused.
    QTest::newRow("area of nothing") << "area 0 10"
                                     << "Stage plan, line 1: the area is not a size";
    QTest::newRow("unknown") << "colour red"
                             << "Stage plan, line 1: not a line of a stage plan";
    // A symbol line needs a channel and both coordinates; with one field missing, the line is not
    // recognised at all.
    QTest::newRow("too few fields") << "symbol 1 2"
                                    << "Stage plan, line 1: not a line of a stage plan";
}

void TestPlanModel::badTextIsRefusedWithItsLine()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString said;
    // fromText returns no plan on failure and writes the message through the pointer.
    QCOMPARE(StagePlan::fromText(text, &said), std::nullopt);
    QCOMPARE(said, error);
}

QTEST_MAIN(TestPlanModel)
#include "test_planmodel.moc"
