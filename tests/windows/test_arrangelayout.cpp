#include "windows/ArrangeLayout.h"

#include <QTest>

namespace {

constexpr double kTwipsPerPx = 15; // at 96 dpi

QSizeF px(double width, double height)
{
    return {width * kTwipsPerPx, height * kTwipsPerPx};
}

// The console's windows with a window manager's frame of 2 by 24 pixels: the sizes the real
// windows have at 96 dpi (the run console and the command line cannot be resized, the submaster
// window only in width).
ArrangeInput windowsOn(double width, double height, QPointF origin = {})
{
    ArrangeInput in;
    in.screen = QRectF(origin * kTwipsPerPx, px(width, height));
    in.decoration = px(2, 24);
    in.cueList = {px(120, 120), px(400, 400)};
    in.output = {px(200, 80), px(502, 237)};
    in.run = {px(245, 335), px(245, 335)};
    in.faders = {px(200, 515), px(258, 502)};
    in.command = {px(260, 327), px(260, 327)};
    in.submasters = {px(202, 434), px(705, 434)};
    return in;
}

// Today's places, which hold where they fit the screen.
Arrangement classic(const ArrangeInput& in)
{
    const QRectF& s = in.screen;
    const double half = std::floor(s.width() / 2);
    const double below = s.top() + ArrangeLayout::kOutputHeight + in.decoration.height();
    Arrangement a;
    a.cueList = QRectF(s.right() - half, s.top() + 1, half, s.height() - 500);
    a.output = QRectF(s.left() + 1, s.top() + 1, half, ArrangeLayout::kOutputHeight + in.decoration.height());
    a.run = QRectF(QPointF(s.left() + 1, below), in.run.preferred);
    a.faders = QRectF(s.left() + in.run.preferred.width(), below, s.width() - in.run.preferred.width(),
                      ArrangeLayout::kFadersHeight + in.decoration.height());
    a.command = QRectF(QPointF(s.left() + 1, a.run.bottom()), in.command.preferred);
    a.submasters =
        QRectF(QPointF(s.left() + in.command.preferred.width(), a.command.top()), in.submasters.preferred);
    return a;
}

QStringList moved(const Arrangement& a, const Arrangement& b)
{
    QStringList names;
    const QRectF Arrangement::*frames[] = {&Arrangement::cueList, &Arrangement::output,
                                           &Arrangement::run,     &Arrangement::faders,
                                           &Arrangement::command, &Arrangement::submasters};
    const char* labels[] = {"cueList", "output", "run", "faders", "command", "submasters"};
    for (std::size_t i = 0; i < std::size(frames); ++i)
        if (a.*frames[i] != b.*frames[i])
            names << labels[i];
    return names;
}

} // namespace

class TestArrangeLayout : public QObject {
    Q_OBJECT
private slots:
    void everyFrameFitsTheScreen_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<QStringList>("moved"); // the windows not at today's places
        QTest::newRow("1920x1080") << QSizeF(1920, 1080) << QPointF() << QStringList{};
        // The submaster window goes to the bottom right corner.
        QTest::newRow("1600x900") << QSizeF(1600, 900) << QPointF() << QStringList{"submasters"};
        // The output monitor gives the run console and the command line room.
        QTest::newRow("1366x768") << QSizeF(1366, 768) << QPointF()
                                  << QStringList{"output", "run", "faders", "command", "submasters"};
        // ... and the command line covers the foot of the run console.
        QTest::newRow("1280x720") << QSizeF(1280, 720) << QPointF()
                                  << QStringList{"output", "run", "faders", "command", "submasters"};
        QTest::newRow("1366x768 under a top panel, second screen")
            << QSizeF(1366, 740) << QPointF(1920, 28)
            << QStringList{"output", "run", "faders", "command", "submasters"};
    }
    void everyFrameFitsTheScreen()
    {
        QFETCH(QSizeF, screen);
        QFETCH(QPointF, origin);
        QFETCH(QStringList, moved);
        const ArrangeInput in = windowsOn(screen.width(), screen.height(), origin);
        const Arrangement a = ArrangeLayout::arrange(in);
        QCOMPARE(::moved(a, classic(in)), moved);

        const QList<QPair<const char*, QRectF>> frames{{"cueList", a.cueList}, {"faders", a.faders},
                                                       {"run", a.run},         {"output", a.output},
                                                       {"command", a.command}, {"submasters", a.submasters}};
        for (const auto& [name, frame] : frames)
            QVERIFY2(in.screen.contains(frame), name);
        // Fixed windows keep their size; the rest never go below their least.
        QCOMPARE(a.run.size(), in.run.preferred);
        QCOMPARE(a.command.size(), in.command.preferred);
        QCOMPARE(a.submasters.height(), in.submasters.preferred.height());
        QVERIFY(a.output.height() >= in.output.minimum.height());
        QVERIFY(a.faders.height() >= in.faders.minimum.height());
        // The output monitor comes to the front after the run console: it never lies on it. The
        // command line and the submaster window come last, side by side.
        // (The monitor starts one twip down, as the classic places have it: less than a pixel.)
        QVERIFY(a.output.bottom() <= a.run.top() + 1);
        QVERIFY(a.submasters.left() >= a.command.right() - 1);
        // Too low for it beside the command line, the submaster window goes to the bottom right
        // corner, leaving the faders' first columns in view.
        if (moved.contains("submasters"))
            QCOMPARE(a.submasters.bottomRight(), in.screen.bottomRight());
        else
            QCOMPARE(a.submasters.left(), a.command.left() - 1 + a.command.width());
        // The faders beside the run console, with no gap.
        QCOMPARE(a.faders.left(), a.run.left() - 1 + a.run.width());
    }

    void aScreenTooSmallStillShowsEveryTitleBar()
    {
        const ArrangeInput in = windowsOn(240, 300); // narrower and lower than the run console
        const Arrangement a = ArrangeLayout::arrange(in);
        for (const QRectF& frame : {a.cueList, a.output, a.run, a.faders, a.command, a.submasters})
            QVERIFY(in.screen.contains(frame.topLeft()));
        QCOMPARE(a.run.topLeft(), in.screen.topLeft());
    }
};

QTEST_GUILESS_MAIN(TestArrangeLayout)
#include "test_arrangelayout.moc"
