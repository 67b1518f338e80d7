#include "engine/StagePlan.h"
#include "plan/PlanPlot.h"
#include "platform/ListingPrinter.h"
#include "platform/gui/QtPrinter.h"
#include "playback/CueListFixture.h"
#include "playback/CueListing.h"
#include "support/PdfText.h"
#include "support/PrivateCups.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>

// Printing to a real CUPS queue with a PDF printer, through Qt's own print dialog, as the operator does.
class TestPrintQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString why = PrivateCups::unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable("no print queue: " + why));
        cups_ = std::make_unique<PrivateCups>();
        QVERIFY2(cups_->start(), qPrintable(cups_->error()));
        // Before the first question to CUPS in this process: Qt asks our scheduler alone.
        qputenv("CUPS_SERVER", cups_->socket().toLocal8Bit());
        QCOMPARE(QPrinterInfo::defaultPrinterName(), cups_->printer());
    }

    // Two copies chosen in the dialog are two jobs of one copy each, and each is the listing.
    void twoCopiesAreTwoJobsOfTheListing()
    {
        CueListFixture f(4, threeCues());
        const PrintDocument document = CueListing(f.table(), 4).document("Cue Listing: Demo saved: today");
        QString dialogSeen;
        QTimer::singleShot(0, this, [&] { answerPrintDialog(2, dialogSeen); });
        QtPrinter printer;
        ScriptedDialogs dialogs;
        ListingPrinter(printer, dialogs).printWithDialog(document, "Demo - Cue Listing.pdf");
        QCOMPARE(dialogSeen, QString("copies set"));
        QCOMPARE(dialogs.questions, QStringList{}); // a printer was there: no offer of a PDF file

        QTRY_COMPARE_WITH_TIMEOUT(cups_->pageLog().size(), 2, 60000);
        const QStringList log = cups_->pageLog();
        // "-": the job names no copies, so the queue prints its default of one.
        for (const QString& line : log)
            QVERIFY2(QStringList({"1", "-"}).contains(line.section(' ', 1, 1)),
                     qPrintable("a job of more than one copy: " + line));
        QVERIFY(log[0].section(' ', 0, 0) != log[1].section(' ', 0, 0));

        const QStringList expected = collapsed(document.lines());
        const QStringList spooled = cups_->spooledDocuments();
        QCOMPARE(spooled.size(), 2);
        for (const QString& job : spooled) {
            const QList<QStringList> pages = pdfPages(job);
            QCOMPARE(pages.size(), 1);
            QCOMPARE(pages[0], expected);
        }
        // The printer made a file of each job.
        QTRY_COMPARE_WITH_TIMEOUT(cups_->printedFiles().size(), 2, 30000);
    }

    // The stage plan's lighting plot takes the same way to the queue: a drawn page, its texts intact.
    void aPlotGoesThroughTheQueue()
    {
        const qsizetype spooledBefore = cups_->spooledDocuments().size();
        StagePlan plan;
        PlanPlot::Content content = PlanPlot::contentOf(
            plan, 3, [](int channel) { return QStringLiteral("Boom %1").arg(channel); }, {});
        content.title = QStringLiteral("Demo");
        PrintDocument document(QStringLiteral("Lighting Plot"));
        document.addDrawing(std::make_shared<const PlanPlot>(std::move(content)));
        QString dialogSeen;
        QTimer::singleShot(0, this, [&] { answerPrintDialog(1, dialogSeen); });
        QtPrinter printer;
        ScriptedDialogs dialogs;
        ListingPrinter(printer, dialogs).printWithDialog(document, "Demo - Lighting Plot.pdf");
        QCOMPARE(dialogSeen, QString("copies set"));
        QTRY_COMPARE_WITH_TIMEOUT(cups_->spooledDocuments().size(), spooledBefore + 1, 60000);
        const QList<QStringList> pages = pdfPages(cups_->spooledDocuments().last());
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join('\n');
        for (const char* expected : {"Demo - Lighting Plot", "Boom 1", "Boom 3"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    }

private:
    // Plays the operator in the print dialog: the queue's printer as it is offered, the copies, OK.
    void answerPrintDialog(int copies, QString& seen)
    {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(50, this, [this, copies, &seen] { answerPrintDialog(copies, seen); });
            return;
        }
        auto* spin = dialog->findChild<QSpinBox*>("copies");
        if (!spin) {
            seen = "no copies box";
            dialog->reject();
            return;
        }
        spin->setValue(copies);
        seen = "copies set";
        dialog->accept();
    }

    std::unique_ptr<PrivateCups> cups_;
};

QTEST_MAIN(TestPrintQueue)
#include "test_printqueue.moc"
