/*
 * Checks PlanPlot, the printable drawing of a stage plan, in three ways: its symbols are painted
 * onto image pages and checked for position and ink; its legend lines are built from the title,
 * date, marks and picture note; and a whole document is printed to a PDF whose page text is read
 * back. plotOf builds Content from the plan with contentOf, using labelOf and markOf for each
 * channel, then fills in the picture, title and date before building the plot. layout and
 * symbolOnPage give the geometry that paint is expected to follow, so painted pixels are compared
 * against them.
 */
#include "engine/StagePlan.h"
#include "plan/PlanPlot.h"
#include "platform/PrintDocument.h"
#include "platform/gui/QtPrinter.h"
#include "support/PdfText.h"
#include "support/WaitForPrint.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString labelOf(int channel)
{
    // Gives every channel a distinct label, such as "Spot 4", for the text checks.
    return QStringLiteral("Spot %1").arg(channel);
}

QString markOf(int channel)
{
    // Channel 2 gets N* and channel 3 gets P; every other channel has no mark.
    return channel == 2 ? QStringLiteral("N*") : channel == 3 ? QStringLiteral("P") : QString();
}

PlanPlot plotOf(const StagePlan& plan, int channels, const QImage& picture = {})
{
    // The content comes from the plan first, and the fields below then overwrite its picture,
    // title and date.
    PlanPlot::Content content = PlanPlot::contentOf(plan, channels, labelOf, markOf);
    content.picture = picture;
    content.title = QStringLiteral("Hamlet");
    content.date = QStringLiteral("14/12/2026 01:00:00");
    return PlanPlot(std::move(content));
}

// Ink within a pixel of a point on a white page (an outline drawn smooth covers parts of pixels).
bool inkNear(const QImage& image, QPointF at)
{
    // Looks at the 3 x 3 pixels around the rounded point, skipping any that fall off the image; a
    // lightness under 230 counts as ink, which lets anti-aliased grey count.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p).lightness() < 230)
                return true;
        }
    return false;
}

} // namespace

class TestPlanPlot : public QObject {
    Q_OBJECT
private slots:
    void everySymbolLandsOnThePageAboveTheLegend_data();
    void everySymbolLandsOnThePageAboveTheLegend();
    void theLegendNamesTheShowTheKindsAndThePicture();
    void thePlotIsAPageOfItsOwnInARealPdf();
};

void TestPlanPlot::everySymbolLandsOnThePageAboveTheLegend_data()
{
    QTest::addColumn<StagePlan>("plan");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QSize>("page");

    StagePlan rows;
    QTest::newRow("no picture, rows of 24, portrait") << rows << 24 << QSize(1240, 1754);
    QTest::newRow("no picture, one channel, landscape") << rows << 1 << QSize(1754, 1240);

    StagePlan hall;
    hall.setArea(QSizeF(4000, 3000));
    hall.setPicture(QStringLiteral("hall.png"));
    // All 512 channels over a 4000 x 3000 picture, which has to shrink to fit in both
    // orientations.
    QTest::newRow("a universe over a large picture, landscape") << hall << 512 << QSize(1754, 1240);
    QTest::newRow("a universe over a large picture, portrait") << hall << 512 << QSize(1240, 1754);

    // Symbols dragged to the picture's corners and beyond its edges still print whole.
    StagePlan beyond = hall;
    beyond.setPlace(1, QPointF(0, 0));
    beyond.setPlace(2, QPointF(4000, 3000));
    beyond.setPlace(3, QPointF(-900, 1500));
    beyond.setPlace(4, QPointF(2000, 5000));
    // Places past 0..4000 and 0..3000 on every side, plus two channels left in their default rows,
    // must still print whole.
    QTest::newRow("symbols beyond the picture") << beyond << 6 << QSize(1754, 1240);

    StagePlan tall;
    tall.setArea(QSizeF(300, 3000));
    // A picture ten times taller than it is wide, on a landscape page, leaves most of the width
    // unused.
    QTest::newRow("a tall narrow picture") << tall << 4 << QSize(1754, 1240);
}

// Painted on an image as on a page: each symbol's outline is where the layout says, inside the page
// and clear of the legend band, and the legend's sample symbol and text are there.
void TestPlanPlot::everySymbolLandsOnThePageAboveTheLegend()
{
    QFETCH(StagePlan, plan);
    QFETCH(int, channels);
    QFETCH(QSize, page);

    const PlanPlot plot = plotOf(plan, channels);
    QImage image(page, QImage::Format_RGB32);
    // A white fill makes any darker pixel ink from paint.
    image.fill(Qt::white);
    const QRectF pageRect(QPointF(0, 0), QSizeF(page));
    {
        // The painter lives in its own scope, so painting ends before the image is read.
        QPainter painter(&image);
        plot.paint(painter, pageRect);
    }
    const PlanPlot::Layout layout = plot.layout(pageRect);
    QVERIFY(pageRect.contains(layout.legend));
    // contentOf has to produce exactly one symbol per channel.
    QCOMPARE(int(plot.content().symbols.size()), channels);
    for (const PlanPlot::Symbol& symbol : plot.content().symbols) {
        const QRectF box = plot.symbolOnPage(layout, symbol);
        const QString which = QStringLiteral("channel %1 at %2,%3 %4x%5")
                                  .arg(symbol.channel)
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height());
        QVERIFY2(pageRect.contains(box), qPrintable(which));
        QVERIFY2(!box.intersects(layout.legend), qPrintable(which));
        // Each box must be at least 3 pixels wide, so its outline stays visible.
        QVERIFY2(box.width() >= 3, qPrintable(which));
        // Ink at the middle of the top edge and at the middle of the left edge shows that an
        // outline was drawn where symbolOnPage puts the box.
        QVERIFY2(inkNear(image, QPointF(box.center().x(), box.top())) &&
                     inkNear(image, QPointF(box.left(), box.center().y())),
                 qPrintable(which + QStringLiteral(": no outline")));
    }
    // The legend holds its separating line and writing.
    int inkInLegend = 0;
    const QRect legend = layout.legend.toAlignedRect() & image.rect();
    // Samples every second pixel in each direction; the dark samples must outnumber half the
    // band's width, for example more than 877 for a band 1754 wide, which an empty band or a few
    // stray pixels cannot reach.
    for (int y = legend.top(); y <= legend.bottom(); y += 2)
        for (int x = legend.left(); x <= legend.right(); x += 2)
            inkInLegend += image.pixelColor(x, y).lightness() < 128;
    QVERIFY2(inkInLegend > legend.width() / 2, qPrintable(QString::number(inkInLegend)));
}

void TestPlanPlot::theLegendNamesTheShowTheKindsAndThePicture()
{
    StagePlan plan;
    PlanPlot::Content content = PlanPlot::contentOf(plan, 3, labelOf, markOf);
    // Symbols follow channel order from 1, so index 1 holds channel 2 and index 2 holds channel 3.
    QCOMPARE(content.symbols[1].mark, QStringLiteral("N*"));
    QCOMPARE(content.symbols[2].label, QStringLiteral("Spot 3"));
    content.date = QStringLiteral("today");
    QStringList lines = PlanPlot(content).legendLines();
    // Without a title, the first line is the plot's name alone; with a title, the name follows it
    // after a dash.
    QCOMPARE(lines.first(), QStringLiteral("Lighting Plot")); // an unnamed show
    QVERIFY(lines.contains(QStringLiteral("3 channels. Printed today. Page 1 of 1.")));
    // The lines are joined with spaces, so the check holds however the explanation is split across
    // lines.
    QVERIFY(lines.join(' ').contains(QStringLiteral("N* Non-dim that stays on in blackout")));
    content.title = QStringLiteral("Hamlet");
    content.pictureNote = QStringLiteral("Picture: hall.png");
    lines = PlanPlot(content).legendLines();
    QCOMPARE(lines.first(), QStringLiteral("Hamlet - Lighting Plot"));
    // When a picture note is set, it ends the legend.
    QCOMPARE(lines.last(), QStringLiteral("Picture: hall.png"));
}

// Through the printer the listings use: a line, the plot, a line are three pages, and the plot's
// page carries the symbols' numbers and labels, the marks and the legend as text.
void TestPlanPlot::thePlotIsAPageOfItsOwnInARealPdf()
{
    StagePlan plan;
    plan.setArea(QSizeF(800, 600));
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(200, 220, 255));
    PrintDocument document(QStringLiteral("Lighting Plot"));
    document.addLine(QStringLiteral("before the plot"));
    const auto plot = std::make_shared<const PlanPlot>(plotOf(plan, 4, picture));
    document.addDrawing(plot);
    document.addLine(QStringLiteral("after the plot"));
    // The page turns to landscape when the plot reports itself as wide.
    document.setLandscape(plot->wide());
    QTemporaryDir dir;
    const QString path = dir.filePath("plot.pdf");
    QtPrinter printer;
    QVERIFY(printToPdfAndWait(printer, document, path));
    // Each page comes back as its text lines, so the plot's own page is the middle one of three.
    const QList<QStringList> pages = pdfPages(path);
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages[0], QStringList{QStringLiteral("before the plot")});
    QCOMPARE(pages[2], QStringList{QStringLiteral("after the plot")});
    const QString text = pages[1].join('\n');
    // Each expected piece is searched for in the joined page text, and the whole text is printed
    // when one is missing.
    for (const char* expected : {"Hamlet - Lighting Plot", "Spot 1", "Spot 4", "N*", "Printed 14/12/2026"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + '\n' + text));
}

QTEST_MAIN(TestPlanPlot)
#include "test_planplot.moc"
