#include "engine/Console.h"
#include "plan/PlanCanvas.h"
#include "platform/gui/ColourScheme.h"
#include "support/DemoShowMix.h"
#include "support/LiveConsole.h"

#include <QSlider>
#include <QTest>

using namespace usbpro_frames;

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
        QCOMPARE(before, frameWithLevels(show, {}));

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
        QCOMPARE(live.settledFrame(), frameWithLevels(show, {{3, 50}, {7, 50}}));

        // The plan's level control sets the same two channels in the live scene.
        auto* level = plan->findChild<QSlider*>(QStringLiteral("sliderPlanLevel"));
        level->setValue(80);
        QCOMPARE(live.settledFrame(), frameWithLevels(show, {{3, 80}, {7, 80}}));
        QVERIFY(live.rig.fakes.dialogs.messages.isEmpty());
    }

    // A selection typed at the command line shows on the plan (open or opened later) and moves
    // nothing beyond what the command itself sets; the plan's level control then sets it.
    void aTypedSelectionShowsOnThePlan()
    {
        LiveConsole live;
        QVERIFY(live.start());
        const QString& show = live.rig.show;
        live.type(QStringLiteral("1/5@40"));
        const QByteArray lit = live.settledFrame();
        QCOMPARE(lit, frameWithLevels(show, {{1, 40}, {2, 40}, {3, 40}, {4, 40}, {5, 40}}));

        live.menu("mnuStagePlan");
        QWidget* plan = live.window(window_names::kPlan);
        QVERIFY(plan && plan->isVisible());
        auto* canvas = plan->findChild<PlanCanvas*>();
        QCOMPARE(canvas->selection(), (std::vector<int>{1, 2, 3, 4, 5}));

        // A kind command selects and sets kinds: channels out stay out.
        live.type(QStringLiteral("6/8KN"));
        QCOMPARE(canvas->selection(), (std::vector<int>{6, 7, 8}));
        QCOMPARE(live.settledFrame(), lit);

        plan->findChild<QSlider*>(QStringLiteral("sliderPlanLevel"))->setValue(100);
        QCOMPARE(live.settledFrame(),
                 frameWithLevels(
                     show, {{1, 40}, {2, 40}, {3, 40}, {4, 40}, {5, 40}, {6, 100}, {7, 100}, {8, 100}}));
        QVERIFY(live.rig.fakes.dialogs.messages.isEmpty());
    }

    // The colours chosen last time are the first windows' colours, and the plan's too.
    void theDarkColoursComeBackAtStart()
    {
        {
            DemoShowFolder folder;
            FakePlatform fakes;
            fakes.settings.values[QStringLiteral("ColourScheme")] = QStringLiteral("Dark");
            ConsoleProgram program(fakes.platform());
            QCOMPARE(colour_scheme::current(), ColourScheme::Dark);
            program.start();
            QTRY_VERIFY(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible());
            QAction* dark =
                program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuDarkColours"));
            QVERIFY(dark->isChecked());
            program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuStagePlan"))->trigger();
            auto* canvas =
                program.windows().window(QString::fromLatin1(window_names::kPlan))->findChild<PlanCanvas*>();
            const QImage shown = canvas->grab().toImage();
            QVERIFY(shown.pixelColor(canvas->symbolArea(1).topLeft() + QPoint(7, 7)).lightness() < 80);
            fakes.dialogs.yesNoAnswers = {false, false};
            program.windows().closeFadersWindow();
            QTRY_VERIFY(!program.windows().fadersWindow());
            program.finish();
        }
        colour_scheme::apply(ColourScheme::Classic);
    }
};

QTEST_MAIN(TestPlanProgram)
#include "test_plan_program.moc"
