#include "engine/Console.h"
#include "plan/PlanCanvas.h"
#include "support/DemoShowMix.h"
#include "support/LiveConsole.h"

#include <QSlider>
#include <QTest>

using namespace usbpro_frames;

namespace {

// The demo show's frame with these Scene A channels at these levels (percent).
QByteArray frameWith(const QString& show, const QList<std::pair<int, int>>& levels)
{
    return frameOf(mixedSlotsOfShow(show, 0, [&levels](Console& c) {
        for (const auto& [channel, level] : levels)
            c.setFaderPosition(channel - 1, 100 - level);
    }));
}

} // namespace

// The stage plan in the whole console, read back at the DMX port: selecting on the plan moves
// nothing, the command line's next level goes to exactly the channels picked there, and so does
// the plan's own level control.
class TestPlanProgram : public QObject {
    Q_OBJECT
private slots:
    void selectOnThePlanThenSetFromTheCommandLine()
    {
        LiveConsole live;
        QVERIFY(live.start());
        const QString& show = live.rig.show;
        const QByteArray before = live.settledFrame();
        QCOMPARE(before, frameWith(show, {}));

        // Shift+F5 from the faders window opens the plan.
        QTest::keyClick(live.program.windows().fadersWindow(), Qt::Key_F5, Qt::ShiftModifier);
        QWidget* plan = live.window(window_names::kPlan);
        QVERIFY(plan && plan->isVisible());
        auto* canvas = plan->findChild<PlanCanvas*>();
        QVERIFY(QTest::qWaitForWindowExposed(plan));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->symbolArea(3).center());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::ControlModifier, canvas->symbolArea(7).center());
        QCOMPARE(live.settledFrame(), before);

        live.type(QStringLiteral("@50"));
        QCOMPARE(live.settledFrame(), frameWith(show, {{3, 50}, {7, 50}}));

        // The plan's level control sets the same two channels in the live scene.
        auto* level = plan->findChild<QSlider*>(QStringLiteral("sliderPlanLevel"));
        level->setValue(80);
        QCOMPARE(live.settledFrame(), frameWith(show, {{3, 80}, {7, 80}}));
        QVERIFY(live.rig.fakes.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestPlanProgram)
#include "test_plan_program.moc"
