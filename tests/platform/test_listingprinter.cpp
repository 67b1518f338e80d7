/*
 * Checks ListingPrinter, which sends a PrintDocument through a print dialog or to the default
 * printer, against a FakePrinter and ScriptedDialogs that record each job, dialog, question and
 * message. Each test builds a Rig, sets the fake's fields (printer present, copies chosen, jobs
 * before failing, held jobs), runs a command and reads back the records. With no printer, the
 * expected path is a yes/no question, then a save-file dialog, then one job whose destination is
 * the chosen PDF path. The last test calls wrapFixed directly to check how long lines are broken.
 */
#include "platform/ListingPrinter.h"
#include "platform/PrintDocument.h"
#include "platform/gui/PrintDocumentPainter.h"
#include "support/FakePrinter.h"
#include "support/ScriptedDialogs.h"

#include <QTest>

namespace {
// Two lines with a font change between them, so every job can be compared line by line with a
// fresh sample().
PrintDocument sample()
{
    PrintDocument document("Sample");
    document.addLine("caption");
    document.setFont("Courier New", PrintDocument::Pitch::Fixed);
    document.addLine("line");
    return document;
}

// Members are built in declaration order, so printer and dialogs exist before listings is given
// them.
struct Rig {
    FakePrinter printer;
    ScriptedDialogs dialogs;
    ListingPrinter listings{printer, dialogs};
    // Destinations in sending order: "chosen" for the dialog's printer, "default" for the default
    // printer, or a PDF path.
    QStringList destinations() const
    {
        QStringList out;
        for (const auto& job : printer.jobs)
            out << job.destination;
        return out;
    }
};
} // namespace

class TestListingPrinter : public QObject {
    Q_OBJECT
private slots:
    // A copies value of 0 stands for a cancelled dialog, and failAfter -1 means no job fails; with
    // three copies and failAfter 1, only the first job is expected and no later copy is tried.
    void copiesFromTheDialog_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<int>("jobs");
        QTest::newRow("one copy") << 1 << -1 << 1;
        QTest::newRow("two copies, two jobs") << 2 << -1 << 2;
        QTest::newRow("cancelled") << 0 << -1 << 0;
        QTest::newRow("a failed job ends it; the first stays sent") << 3 << 1 << 1;
    }
    void copiesFromTheDialog()
    {
        QFETCH(int, copies);
        QFETCH(int, failAfter);
        QFETCH(int, jobs);
        Rig rig;
        rig.printer.printerPresent = true;
        rig.printer.copiesChosen = copies;
        rig.printer.failAfterJobs = failAfter;
        rig.listings.printWithDialog(sample(), "x.pdf");
        QCOMPARE(rig.printer.dialogs, 1);
        // One job per copy: QStringList(jobs, "chosen") holds jobs entries.
        QCOMPARE(rig.destinations(), QStringList(jobs, "chosen"));
        for (const auto& job : rig.printer.jobs)
            QCOMPARE(job.document.lines(), sample().lines());
        // A printer is present, so no PDF offer and no message is expected, even after a failed
        // job.
        QVERIFY(rig.dialogs.messages.isEmpty() && rig.dialogs.questions.isEmpty());
    }

    void defaultPrinterWithoutDialog()
    {
        Rig rig;
        rig.printer.printerPresent = true;
        rig.listings.printOnDefault(sample(), "x.pdf");
        QCOMPARE(rig.printer.dialogs, 0);
        QCOMPARE(rig.destinations(), QStringList{"default"});
        // From here every job fails at once; printing on the default printer is expected to stay
        // silent about it.
        rig.printer.failAfterJobs = 0;
        rig.listings.printOnDefault(sample(), "x.pdf");
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // Without a printer both commands offer a PDF file instead of ending without a word.
    void noPrinterOffersAPdf_data()
    {
        // Columns: dialog or default command, the answer to the PDF question, the path from the
        // save dialog ("" for cancel), whether the file gets written, and the expected
        // destinations and messages.
        QTest::addColumn<bool>("withDialog");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QStringList>("destinations");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cue listing saved")
            << true << true << "/tmp/cues.pdf" << true << QStringList{"/tmp/cues.pdf"} << QStringList{};
        QTest::newRow("patch listing saved")
            << false << true << "/tmp/p.pdf" << true << QStringList{"/tmp/p.pdf"} << QStringList{};
        QTest::newRow("declined") << true << false << "" << true << QStringList{} << QStringList{};
        QTest::newRow("save dialog cancelled")
            << false << true << "" << true << QStringList{} << QStringList{};
        QTest::newRow("file not written") << true << true << "/nowhere/x.pdf" << false << QStringList{}
                                          << QStringList{"Can't save PDF file: /nowhere/x.pdf"};
    }
    void noPrinterOffersAPdf()
    {
        QFETCH(bool, withDialog);
        QFETCH(bool, yes);
        QFETCH(QString, path);
        QFETCH(bool, written);
        QFETCH(QStringList, destinations);
        QFETCH(QStringList, messages);
        Rig rig;
        // The scripted answers for the question and the save dialog.
        rig.dialogs.yesNoAnswers = {yes};
        rig.dialogs.fileAnswers = {path};
        // With no printer the only job is the PDF, so failing from the first job makes the write
        // fail.
        if (!written)
            rig.printer.failAfterJobs = 0;
        if (withDialog)
            rig.listings.printWithDialog(sample(), "Show - Cue Listing.pdf");
        else
            rig.listings.printOnDefault(sample(), "Show - Cue Listing.pdf");
        // With no printer, printWithDialog must not show a print dialog either.
        QCOMPARE(rig.printer.dialogs, 0);
        QCOMPARE(rig.dialogs.questions, QStringList{ListingPrinter::kNoPrinterQuestion});
        // The name given to the command is proposed as the file name; a declined question gets no
        // save dialog.
        QCOMPARE(rig.dialogs.fileProposals, yes ? QStringList{"Show - Cue Listing.pdf"} : QStringList{});
        if (yes) {
            QCOMPARE(rig.dialogs.fileFilters, QStringList{"PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*"});
            QCOMPARE(rig.dialogs.fileExtensions, QStringList{"pdf"});
        }
        QCOMPARE(rig.destinations(), destinations);
        QCOMPARE(rig.dialogs.messages, messages);
    }

    // Jobs end later than the command that gave them: the next copy goes once the one before has
    // gone out, and a PDF that could not be written is told when its job has ended.
    void jobsEndLater()
    {
        // With held jobs only the first copy goes out; each further copy follows once the one
        // before has ended.
        Rig copies;
        copies.printer.printerPresent = true;
        copies.printer.copiesChosen = 3;
        copies.printer.holdJobs = true;
        copies.listings.printWithDialog(sample(), "x.pdf");
        QCOMPARE(copies.destinations(), QStringList{"chosen"});
        copies.printer.endHeldJobs();
        QCOMPARE(copies.destinations(), QStringList(3, "chosen"));

        Rig pdf;
        pdf.dialogs.yesNoAnswers = {true};
        pdf.dialogs.fileAnswers = {"/nowhere/x.pdf"};
        pdf.printer.failAfterJobs = 0;
        pdf.printer.holdJobs = true;
        pdf.listings.printWithDialog(sample(), "x.pdf");
        // The failure is told only when the held job ends, not when the command returns.
        QVERIFY(pdf.dialogs.messages.isEmpty());
        pdf.printer.endHeldJobs();
        QCOMPARE(pdf.dialogs.messages, QStringList{"Can't save PDF file: /nowhere/x.pdf"});
    }

    // A line wider than the page continues below, broken where its columns allow.
    void wrappingKeepsColumns_data()
    {
        // Step 0 breaks at blanks. For "abc11223344556" with capacity 8, indent 3 and step 2, the
        // first line takes "abc" and the whole fields "1122" (7 characters, since "33" would make
        // 9); each continuation is three spaces plus whole fields, giving "   3344" and "   556".
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("fits") << "abcdef" << 6 << 2 << 2 << QStringList{"abcdef"};
        QTest::newRow("fields of 2 after 3")
            << "abc11223344556" << 8 << 3 << 2 << QStringList{"abc1122", "   3344", "   556"};
        QTest::newRow("plain characters") << "abcdefg" << 3 << 0 << 1 << QStringList{"abc", "def", "g"};
        // The indent is dropped when it would leave no room.
        QTest::newRow("indent wider than the page")
            << "abcdefgh" << 4 << 6 << 2 << QStringList{"abcd", "efgh"};
        QTest::newRow("at blanks") << " 3 1 100 200 " << 7 << 2 << 0
                                   << QStringList{" 3 1 ", "  100 ", "  200 "};
        // A word longer than the line is cut at the capacity, and the rest continues.
        QTest::newRow("a word longer than the room")
            << "abcdefgh ij" << 5 << 0 << 0 << QStringList{"abcde", "fgh ", "ij"};
    }
    void wrappingKeepsColumns()
    {
        QFETCH(QString, text);
        QFETCH(int, capacity);
        QFETCH(int, indent);
        QFETCH(int, step);
        QFETCH(QStringList, pieces);
        // wrapFixed is static, so no painter or printer is needed.
        QCOMPARE(PrintDocumentPainter::wrapFixed(text, capacity, indent, step), pieces);
    }
};

QTEST_MAIN(TestListingPrinter)
#include "test_listingprinter.moc"
