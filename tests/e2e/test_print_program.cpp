#include "ConsoleProgram.h"
#include "engine/Console.h"
#include "engine/CueTable.h"
#include "engine/ChannelKind.h"
#include "platform/gui/QtPrinter.h"
#include "playback/CueListing.h"
#include "support/DemoShowOnUsbPro.h"
#include "support/PdfText.h"
#include "support/UsbProFrames.h"
#include "windows/WindowNames.h"
#include "windows/WindowSet.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QSet>
#include <QTemporaryDir>

using namespace usbpro_frames;

namespace {

// The real printer's layout, writing PDF files: as on a computer without a printer, whatever this
// one has set up.
class PdfOnlyPrinter : public QtPrinter {
public:
    bool hasPrinter() override { return false; }
};

// A long show: every cue a line of its own and a level on every channel, long enough to print that
// its layout takes many fade ticks.
std::vector<CueTable::Row> manyCues(int cues, int channels)
{
    std::vector<CueTable::Row> rows;
    for (int cue = 1; cue <= cues; ++cue) {
        CueTable::Row row;
        row.cells = {QString::number(cue), QStringLiteral("5"),
                     QStringLiteral("Cue ") + QString::number(cue)};
        for (int c = 0; c < channels; ++c)
            row.cells.push_back(CueTable::levelText((cue * 7 + c * 13) % 101));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// The whole console in this process, with the real printer layout and a DMX USB Pro on a
// pseudo-terminal: a cue listing printed to PDF while a crossfade runs. The fade keeps its ticks
// while the pages are laid out, the wire carries exactly the crossfade, and the file holds the
// listing as it stood when Print was chosen.
class TestPrintProgram : public QObject {
    Q_OBJECT
private slots:
    void printingKeepsTheFadeGoing()
    {
        DemoShowOnUsbPro rig;
        QVERIFY(rig.ready());
        FakePlatform& fakes = rig.fakes;
        PdfOnlyPrinter printer;
        fakes.clock.now = 1'000'000;
        ConsoleProgram program(
            Platform{fakes.dialogs, fakes.settings, fakes.clock, fakes.help, printer, fakes.midi, fakes.osc});
        program.start();
        QWidget* run = nullptr;
        QTRY_VERIFY((run = program.windows().window(window_names::kRunConsole)) && run->isVisible());
        QWidget* cueList = program.windows().window(window_names::kCueList);
        QVERIFY(cueList);
        Console& console = program.console();
        const int channels = console.numChannels();
        console.cueTable().replaceRows(manyCues(20'000, channels));
        QCOMPARE(console.fadeTimeText, QStringLiteral("5"));

        const auto frameAt = [&](int position) {
            if (!QTest::qWaitFor([&] { return console.crossfader() == position; }, 10000))
                return QByteArray();
            const qsizetype sent = rig.widget.received().size();
            if (!QTest::qWaitFor([&] { return rig.widget.received().size() >= sent + 2 * kFrameSize; },
                                 10000))
                return QByteArray();
            return lastFrame(rig.widget.received());
        };
        QCOMPARE(frameAt(0), mixedFrame(rig.show, 0));

        // Every frame the crossfade may put on the wire.
        QSet<QByteArray> crossfadeFrames;
        for (int position = 0; position <= 255; ++position)
            crossfadeFrames << mixedSlotsOfShow(rig.show, position);
        const qsizetype sentBeforeGo = rig.widget.received().size();

        QTest::mouseClick(run->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        QTemporaryDir dir;
        const QString path = dir.filePath("cues.pdf");
        fakes.dialogs.yesNoAnswers = {true};
        fakes.dialogs.fileAnswers = {path};
        const PrintDocument expected =
            CueListing(console.cueTable(), channels).document(console.cueTable().captionText());
        cueList->findChild<QAction*>("mnuPrint")->trigger();
        // The listing is made in slices, then handed to the printer whole.
        QTRY_COMPARE(printer.jobsInProgress(), 1);
        // Changed under the print in progress: the file keeps the listing as it was.
        console.cueTable().setCell(1, 2, QStringLiteral("Changed after Print"));

        // The fade clock steps on while the pages are laid out: each step moves the crossfader.
        int stepsWhilePrinting = 0;
        for (int ms = 50; ms <= 5000; ms += 50) {
            const bool printing = printer.jobsInProgress() > 0;
            const int before = console.crossfader();
            fakes.clock.now = 1'000'000 + ms;
            QTRY_VERIFY(console.crossfader() > before);
            stepsWhilePrinting += printing && printer.jobsInProgress() > 0;
            if (ms % 1000 == 0)
                QCOMPARE(frameAt(console.crossfader()), mixedFrame(rig.show, console.crossfader()));
        }
        QCOMPARE(frameAt(255), mixedFrame(rig.show, 255));
        QTRY_COMPARE_WITH_TIMEOUT(printer.jobsInProgress(), 0, 60000);
        QVERIFY2(stepsWhilePrinting >= 3, qPrintable(QString::number(stepsWhilePrinting)));
        // Nothing but the crossfade reached the wire.
        for (const QByteArray& frame : framesIn(rig.widget.received().mid(sentBeforeGo)))
            QVERIFY(crossfadeFrames.contains(frame));
        QVERIFY(fakes.dialogs.messages.isEmpty());

        QStringList printed;
        for (const QStringList& page : pdfPages(path))
            printed << page;
        const QStringList lines = collapsed(expected.lines());
        QCOMPARE(printed.size(), lines.size());
        QCOMPARE(printed, lines);

        program.windows().closeFadersWindow();
        program.finish();
    }

    // The stage plan printed as a lighting plot through the real print path: a PDF of one page with
    // the symbols' labels, kind marks and the legend, and not one slot on the wire moves meanwhile.
    void printingThePlotLeavesTheWireAlone()
    {
        DemoShowOnUsbPro rig;
        QVERIFY(rig.ready());
        FakePlatform& fakes = rig.fakes;
        PdfOnlyPrinter printer;
        ConsoleProgram program(
            Platform{fakes.dialogs, fakes.settings, fakes.clock, fakes.help, printer, fakes.midi, fakes.osc});
        program.start();
        QTRY_VERIFY(program.windows().fadersWindow() && program.windows().fadersWindow()->isVisible());
        Console& console = program.console();
        console.setChannelLabel(1, QStringLiteral("Front wash"));
        console.setChannelKinds(2, 2, ChannelKindSetting::nonDim(50, true));
        program.windows().fadersWindow()->findChild<QAction*>(QStringLiteral("mnuStagePlan"))->trigger();
        QWidget* plan = program.windows().window(QString::fromLatin1(window_names::kPlan));
        QVERIFY(plan && plan->isVisible());

        const auto settled = [&] {
            const qsizetype sent = rig.widget.received().size();
            QTest::qWaitFor([&] { return rig.widget.received().size() >= sent + 2 * kFrameSize; }, 10000);
            return lastFrame(rig.widget.received());
        };
        const QByteArray before = settled();
        QVERIFY(!before.isEmpty());
        const qsizetype framesBefore = framesIn(rig.widget.received()).size();

        QTemporaryDir dir;
        const QString path = dir.filePath("plot.pdf");
        fakes.dialogs.yesNoAnswers = {true};
        fakes.dialogs.fileAnswers = {path};
        plan->findChild<QAction*>(QStringLiteral("mnuPlanPrint"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(printer.jobsInProgress(), 0, 60000);
        QCOMPARE(settled(), before);
        const QList<QByteArray> frames = framesIn(rig.widget.received());
        QVERIFY(frames.size() > framesBefore);
        for (const QByteArray& levels : frames.mid(framesBefore))
            QCOMPARE(levels, before.sliced(kFrameHeader.size(), 512));
        QVERIFY2(fakes.dialogs.messages.isEmpty(), qPrintable(fakes.dialogs.messages.join('\n')));

        const QList<QStringList> pages = pdfPages(path);
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join('\n');
        for (const char* expected : {"Lighting Plot", "Front wash", "N*", "Kinds:"})
            QVERIFY2(text.contains(QLatin1String(expected)),
                     qPrintable(QLatin1String(expected) + '\n' + text));

        program.windows().closeFadersWindow();
        program.finish();
    }
};

QTEST_MAIN(TestPrintProgram)
#include "test_print_program.moc"
