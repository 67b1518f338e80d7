#include "engine/ChannelKind.h"
#include "engine/Console.h"
#include "engine/StagePlan.h"
#include "plan/PlanCanvas.h"
#include "plan/PlanWindow.h"
#include "platform/gui/ColourScheme.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QAction>
#include <QLabel>
#include <QPaintEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records the region of every paint event of one widget.
struct PaintRegions : QObject {
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// A plan window on a console of 24 channels, its selection and levels going to lists.
struct PlanRig {
    FakePlatform fake;
    RecordingOutput output;
    Console console;
    StagePlan& plan = console.stagePlan();
    std::vector<std::vector<int>> selections;
    std::vector<int> levels;
    std::unique_ptr<PlanWindow> window;

    explicit PlanRig(int channels = 24)
    {
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        console.resetFaderBank();
        console.resetPatch();
    }
    PlanWindow& open()
    {
        window = std::make_unique<PlanWindow>(
            console, fake.dialogs, fake.printer,
            PlanWindow::Hooks{[this](const std::vector<int>& c) { selections.push_back(c); },
                              [this](int level) { levels.push_back(level); }});
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the plan window was not shown");
        return *window;
    }
    PlanCanvas& canvas() { return *window->canvas(); }
    QPoint centreOf(int channel) { return canvas().symbolArea(channel).center(); }
    void click(int channel, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(&canvas(), Qt::LeftButton, keys, centreOf(channel));
    }
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&canvas(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, canvas().mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&canvas(), &move);
        QTest::mouseRelease(&canvas(), Qt::LeftButton, {}, to);
    }
    QString selectionText() { return window->findChild<QLabel*>(QStringLiteral("lblPlanSelection"))->text(); }
    void action(const char* name) { window->findChild<QAction*>(QLatin1String(name))->trigger(); }
};

} // namespace

class TestPlanWindow : public QObject {
    Q_OBJECT
private slots:
    void clicksAndBandsSelectWithoutTouchingTheStage();
    void levelControlSetsTheSelection();
    void glowMovesInSteps_data();
    void glowMovesInSteps();
    void onlyChangedSymbolsRepaint();
    void editModeDragsSnapsAndUndoes();
    void followsTheChannelCountAndLabels();
    void aBrokenPictureIsSaidOnceAndLeftOut();
    void aPictureIsAnEditAndALoadRedraws();
    void followsTheDarkScheme();
    void kindMarksShowOnTheirSymbols();
    void aCommandSelectionIsShownAndNotSentBack();
};

void TestPlanWindow::clicksAndBandsSelectWithoutTouchingTheStage()
{
    PlanRig rig;
    rig.open();
    const QByteArray before = QByteArray(reinterpret_cast<const char*>(rig.console.dmxOut.data()), 513);
    const qsizetype sendsBefore = rig.output.calls.size();
    QCOMPARE(rig.selectionText(), QStringLiteral("No channels selected"));
    QVERIFY(rig.selections.empty()); // opening the plan leaves the command line's selection alone

    rig.click(5);
    rig.click(7, Qt::ControlModifier);
    rig.click(3, Qt::ControlModifier);
    QCOMPARE(rig.selections.back(), (std::vector<int>{3, 5, 7}));
    QCOMPARE(rig.selectionText(), QStringLiteral("Channels 3, 5, 7"));
    rig.click(5, Qt::ControlModifier);
    QCOMPARE(rig.selections.back(), (std::vector<int>{3, 7}));
    // A band from the gap left of 1 across to 2, in the first row: exactly 1 and 2.
    const QRect one = rig.canvas().symbolArea(1);
    const QRect two = rig.canvas().symbolArea(2);
    rig.drag(one.topLeft() - QPoint(6, 6), QPoint(two.center().x(), two.bottom() - 4));
    QCOMPARE(rig.selections.back(), (std::vector<int>{1, 2}));
    // A click on no symbol clears.
    rig.drag(one.topLeft() - QPoint(6, 6), one.topLeft() - QPoint(6, 6));
    QCOMPARE(rig.selections.back(), std::vector<int>{});

    QCOMPARE(QByteArray(reinterpret_cast<const char*>(rig.console.dmxOut.data()), 513), before);
    QCOMPARE(rig.output.calls.size(), sendsBefore);
    QVERIFY(rig.levels.empty());
}

void TestPlanWindow::levelControlSetsTheSelection()
{
    PlanRig rig;
    rig.open();
    auto* slider = rig.window->findChild<QSlider*>(QStringLiteral("sliderPlanLevel"));
    QVERIFY(!slider->isEnabled()); // nothing selected: nothing to set
    rig.click(4);
    QVERIFY(slider->isEnabled());
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(rig.levels, (std::vector<int>{10, 20}));
    QCOMPARE(rig.window->findChild<QLabel*>(QStringLiteral("lblPlanLevel"))->text(), QStringLiteral("20 %"));
}

void TestPlanWindow::glowMovesInSteps_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("step");
    QTest::newRow("out") << 0 << 0;
    QTest::newRow("a glimmer rounds to out") << 2 << 0;
    QTest::newRow("first step") << 3 << 1;
    QTest::newRow("half") << 128 << 26;
    QTest::newRow("just below full") << 252 << 50;
    QTest::newRow("full") << 255 << PlanSymbolPainter::kGlowSteps;
}

void TestPlanWindow::glowMovesInSteps()
{
    QFETCH(int, level);
    QFETCH(int, step);
    QCOMPARE(PlanSymbolPainter::glowStep(std::uint8_t(level)), step);
}

void TestPlanWindow::onlyChangedSymbolsRepaint()
{
    PlanRig rig(512);
    rig.open();
    PaintRegions watch;
    rig.canvas().installEventFilter(&watch);
    QTest::qWait(50);
    watch.painted = QRegion();
    watch.paints = 0;

    rig.console.setFaderPosition(4, 50); // channel 5 at 50 %
    rig.console.setFaderPosition(99, 0); // channel 100 at full
    rig.console.updateLevels();
    QTRY_VERIFY(watch.paints > 0);
    QTest::qWait(50);
    const QRegion changed = QRegion(rig.canvas().symbolArea(5)) + rig.canvas().symbolArea(100);
    QVERIFY(!watch.painted.isEmpty());
    QCOMPARE(watch.painted.subtracted(changed), QRegion());
    QVERIFY(watch.painted.intersects(rig.canvas().symbolArea(5)));
    QVERIFY(watch.painted.intersects(rig.canvas().symbolArea(100)));
    // The same levels again repaint nothing, nor does a change too small for the glow to show.
    watch.painted = QRegion();
    rig.console.updateLevels();
    QTest::qWait(60);
    QCOMPARE(watch.painted, QRegion());
    rig.canvas().showLevels(std::vector<std::uint8_t>(512, 0));
    QTest::qWait(60);
    watch.painted = QRegion();
    std::vector<std::uint8_t> glimmer(512, 0);
    glimmer[9] = 2;
    rig.canvas().showLevels(glimmer);
    QTest::qWait(60);
    QCOMPARE(watch.painted, QRegion());
    glimmer[9] = 3;
    rig.canvas().showLevels(glimmer);
    QTRY_COMPARE(watch.painted, QRegion(rig.canvas().symbolArea(10)));
}

void TestPlanWindow::editModeDragsSnapsAndUndoes()
{
    PlanRig rig;
    rig.open();
    const QPointF before = rig.plan.place(2);
    rig.click(2);
    // Outside edit mode a drag from a symbol moves nothing.
    rig.drag(rig.centreOf(2), rig.centreOf(2) + QPoint(0, 90));
    QCOMPARE(rig.plan.place(2), before);
    QVERIFY(!rig.window->findChild<QAction*>(QStringLiteral("mnuPlanAlignLeft"))->isEnabled());

    rig.action("mnuPlanEdit");
    rig.drag(rig.centreOf(2), rig.centreOf(2) + QPoint(37, 91));
    const QPointF moved = rig.plan.place(2);
    QVERIFY(moved.y() > before.y() + 20);
    const double step = rig.plan.gridStep();
    QCOMPARE(std::fmod(moved.x(), step), 0.0);
    QCOMPARE(std::fmod(moved.y(), step), 0.0);
    QVERIFY(rig.console.showChanged);
    QCOMPARE(rig.window->findChild<QAction*>(QStringLiteral("mnuUndo"))->text(),
             QStringLiteral("&Undo Move Symbols"));

    rig.click(1);
    rig.click(2, Qt::ControlModifier);
    rig.action("mnuPlanAlignTop");
    QCOMPARE(rig.plan.place(2).y(), rig.plan.place(1).y());
    rig.action("mnuUndo");
    QCOMPARE(rig.plan.place(2), moved);
    rig.action("mnuUndo");
    QCOMPARE(rig.plan.placed(2), std::nullopt);
    QVERIFY(!rig.console.showChanged);
}

void TestPlanWindow::followsTheChannelCountAndLabels()
{
    PlanRig rig;
    rig.open();
    rig.click(3);
    rig.click(20, Qt::ControlModifier);
    rig.console.setNumChannels(8);
    rig.console.resetFaderBank();
    // The symbols of channels that are gone are not there to click; the selection keeps what is left.
    QCOMPARE(rig.canvas().selection(), std::vector<int>{3});
    QCOMPARE(rig.selectionText(), QStringLiteral("Channel 3"));
    const QPoint whereTwentyWas = rig.centreOf(20);
    rig.selections.clear();
    QTest::mouseClick(&rig.canvas(), Qt::LeftButton, {}, whereTwentyWas);
    QVERIFY(rig.selections.empty() || rig.selections.back() != std::vector<int>{20});

    PaintRegions watch;
    rig.canvas().installEventFilter(&watch);
    QTest::qWait(30);
    watch.painted = QRegion();
    rig.console.editChannelLabel(4, QStringLiteral("Spot DSL"));
    QTRY_VERIFY(!watch.painted.isEmpty());
    QCOMPARE(watch.painted.subtracted(rig.canvas().symbolArea(4)), QRegion());
}

void TestPlanWindow::aBrokenPictureIsSaidOnceAndLeftOut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.svg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg><rect");
    file.close();
    PlanRig rig;
    rig.plan.setPicture(path);
    rig.open();
    QTRY_COMPARE(rig.fake.dialogs.messages.size(), 1);
    QCOMPARE(
        rig.fake.dialogs.messages.front(),
        QStringLiteral("The picture stage.svg is not an SVG drawing that can be read. The plan is shown on a "
                       "plain background."));
    // The symbols are there all the same, and choosing the same file again says why again, once.
    QVERIFY(!rig.canvas().symbolArea(24).isEmpty());
    rig.fake.dialogs.fileAnswers.push_back(path);
    rig.action("mnuPlanPicture");
    QCOMPARE(rig.fake.dialogs.messages.size(), 2);
    QTest::qWait(20);
    QCOMPARE(rig.fake.dialogs.messages.size(), 2);
}

void TestPlanWindow::aPictureIsAnEditAndALoadRedraws()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stage.png"));
    QImage red(400, 300, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path));
    PlanRig rig;
    rig.open();
    const auto redPixels = [&rig] {
        const QImage shown = rig.canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) == qRgb(255, 0, 0);
        return count;
    };
    QCOMPARE(redPixels(), 0);

    rig.fake.dialogs.fileAnswers.push_back(path);
    rig.action("mnuPlanPicture");
    QCOMPARE(rig.plan.picture(), path);
    QCOMPARE(rig.plan.area(), QSizeF(400, 300));
    QVERIFY(rig.console.showChanged);
    QVERIFY(redPixels() > 1000);
    QCOMPARE(rig.window->findChild<QAction*>(QStringLiteral("mnuUndo"))->text(),
             QStringLiteral("&Undo Plan Picture"));
    rig.action("mnuUndo");
    QVERIFY(rig.plan.isEmpty());
    QVERIFY(!rig.console.showChanged);
    QCOMPARE(redPixels(), 0);
    rig.action("mnuRedo");
    QVERIFY(redPixels() > 1000);
    rig.action("mnuPlanNoPicture");
    QCOMPARE(redPixels(), 0);
    QVERIFY(rig.plan.isEmpty());

    // A show load brings another plan: its places are drawn, and its missing picture is said once.
    StagePlan loaded;
    loaded.setPicture(dir.filePath(QStringLiteral("gone.png")));
    loaded.setArea(QSizeF(400, 300));
    loaded.setPlace(1, QPointF(300, 250));
    const QRect before = rig.canvas().symbolArea(1);
    rig.console.stagePlan() = loaded;
    rig.console.notifyShowLoaded();
    QVERIFY(rig.canvas().symbolArea(1) != before);
    QTRY_COMPARE(rig.fake.dialogs.messages.size(), 1);
    QVERIFY2(
        rig.fake.dialogs.messages.front().startsWith(QStringLiteral("The picture gone.png cannot be opened")),
        qPrintable(rig.fake.dialogs.messages.front()));
    QTest::qWait(20);
    QCOMPARE(rig.fake.dialogs.messages.size(), 1);
    QVERIFY(!rig.canvas().symbolArea(24).isEmpty());
}

void TestPlanWindow::followsTheDarkScheme()
{
    PlanRig rig;
    rig.open();
    const auto pixelAt = [&](int channel) {
        return rig.canvas().grab().toImage().pixelColor(rig.canvas().symbolArea(channel).topLeft() +
                                                        QPoint(7, 7));
    };
    const QColor light = pixelAt(6);
    colour_scheme::apply(ColourScheme::Dark);
    const QColor dark = pixelAt(6);
    colour_scheme::apply(ColourScheme::Classic);
    QVERIFY2(dark.lightness() < 80 && light.lightness() > 180,
             qPrintable(light.name() + QLatin1Char(' ') + dark.name()));
    QCOMPARE(pixelAt(6), light);
}

// A kind other than Dimmer puts its mark on the symbol, repainting that symbol alone; back to a
// Dimmer, the symbol is drawn exactly as before.
void TestPlanWindow::kindMarksShowOnTheirSymbols()
{
    PlanRig rig;
    rig.open();
    const auto symbol = [&rig](int channel) {
        return rig.canvas().grab(rig.canvas().symbolArea(channel)).toImage();
    };
    const QImage dimmer = symbol(2);
    const QImage neighbour = symbol(3);
    PaintRegions watch;
    rig.canvas().installEventFilter(&watch);

    rig.console.setChannelKinds(2, 2, ChannelKindSetting::nonDim(50, true));
    QTRY_VERIFY(watch.paints > 0);
    QCOMPARE(watch.painted.subtracted(rig.canvas().symbolArea(2)), QRegion());
    QVERIFY(symbol(2) != dimmer);
    QCOMPARE(symbol(3), neighbour);
    const QImage nonDim = symbol(2);
    rig.console.setChannelKinds(2, 2, ChannelKindSetting::parameter(true));
    QVERIFY(symbol(2) != nonDim);

    rig.console.setChannelKinds(2, 2, ChannelKindSetting::dimmer());
    QCOMPARE(symbol(2), dimmer);
}

// A selection made at the command line is drawn on the plan and named under it; the plan does not
// hand it back to the command line, and no level moves.
void TestPlanWindow::aCommandSelectionIsShownAndNotSentBack()
{
    PlanRig rig;
    rig.open();
    PaintRegions watch;
    rig.canvas().installEventFilter(&watch);
    const qsizetype sendsBefore = rig.output.calls.size();

    rig.window->showCommandSelection({1, 2, 3, 4, 5, 30});
    QCOMPARE(rig.canvas().selection(), (std::vector<int>{1, 2, 3, 4, 5})); // 30 is beyond the 24 channels
    QCOMPARE(rig.selectionText(), QStringLiteral("Channels 1, 2, 3, 4, 5"));
    QTRY_VERIFY(watch.paints > 0);
    QRegion five;
    for (int channel = 1; channel <= 5; ++channel)
        five += rig.canvas().symbolArea(channel);
    QCOMPARE(watch.painted.subtracted(five), QRegion());

    QVERIFY(rig.selections.empty());
    QVERIFY(rig.levels.empty());
    QCOMPARE(rig.output.calls.size(), sendsBefore);
    // The level control now sets what the command line selected.
    QVERIFY(rig.window->findChild<QSlider*>(QStringLiteral("sliderPlanLevel"))->isEnabled());
}

QTEST_MAIN(TestPlanWindow)
#include "test_planwindow.moc"
