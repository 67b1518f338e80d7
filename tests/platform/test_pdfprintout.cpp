/*
 * Prints cue and patch listings to PDF files with QtPrinter, reads their text back page by page
 * with pdfPages, and compares it with the document's own lines after collapsed(). It also checks
 * that PrintDocumentPainter's font resolution keeps the pitch that was asked for. initTestCase
 * fails, rather than skips, when pdftotext is not on the path.
 */
#include "patch/PatchListing.h"
#include "patch/PatchListings.h"
#include "platform/gui/PrintDocumentPainter.h"
#include "platform/gui/QtPrinter.h"
#include "playback/CueListFixture.h"
#include "playback/CueListing.h"
#include "support/PdfText.h"

#include <QFontInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPdfPrintout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext (Debian package poppler-utils, installed by scripts/setup.sh) is needed");
    }

    void cueListingReadsBackInOrder()
    {
        CueListFixture f(4, threeCues());
        // Four channels and three cues, small enough to fit one page.
        const PrintDocument document = CueListing(f.table(), 4).document("Cue Listing: Demo saved: today");
        QTemporaryDir dir;
        const QString path = dir.filePath("cues.pdf");
        QtPrinter printer;
        QVERIFY(printer.printToPdf(document, path));
        const QList<QStringList> pages = pdfPages(path);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0], collapsed(document.lines()));
    }

    void longLinesContinueWithTheirColumns()
    {
        CueListFixture f(60, {{"1", "2", "All up"}});
        // Fills the cue's row from column 3 with levels 0..59, so wrapped lines can be checked by
        // value.
        for (int c = 0; c < 60; ++c)
            f.table().setCell(1, 3 + c, QString::number(c));
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.pdf");
        QVERIFY(QtPrinter().printToPdf(CueListing(f.table(), 60).document("Cue Listing"), path));
        const QStringList lines = pdfPages(path).value(0);
        // 24 channels to a line: the heading and the cue take three lines each, every level kept.
        QCOMPARE(lines.size(), 1 + 3 + 1 + 3);
        QVERIFY(lines[1].endsWith(" 23 24"));
        QCOMPARE(lines[2],
                 QString("25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48"));
        QVERIFY(lines[5].endsWith(" 22 23"));
        QVERIFY(lines[7].startsWith("48 49") && lines[7].endsWith(" 59"));
    }

    void patchListingHasItsPages()
    {
        PatchListing listing;
        const PrintDocument document = PatchListings(listing, "SoftPatch", "Rig", 80).document();
        QTemporaryDir dir;
        const QString path = dir.filePath("patch.pdf");
        QVERIFY(QtPrinter().printToPdf(document, path));
        const QList<QStringList> pages = pdfPages(path);
        QCOMPARE(pages.size(), 3); // the DMX page, faders 1..80, and a page holding only its head
        const QList<QStringList> expected = document.pages();
        // Each PDF page must match the document's own page split, not just the total text.
        for (int p = 0; p < 3; ++p)
            QCOMPARE(pages[p], collapsed(expected[p]));
        QCOMPARE(pages[2].first(), QString("SoftPatch Listing by Fader: Rig Page 2"));
    }

    void unwritableFileFails()
    {
        PatchListing listing;
        // A path in a directory that does not exist must make printToPdf return false.
        QVERIFY(!QtPrinter().printToPdf(PatchListings(listing, "SoftPatch", "", 8).document(),
                                        "/nonexistent/dir/x.pdf"));
    }

    void missingFontsFallBackToTheSamePitch()
    {
        // Both a named family and one that cannot exist must end up fixed pitch; the message shows
        // the family actually chosen.
        for (const QString& family : {QString("Courier New"), QString("No Such Family Anywhere")}) {
            const QFont font = PrintDocumentPainter::resolveFont(family, PrintDocument::Pitch::Fixed, 10);
            QVERIFY2(PrintDocumentPainter::isFixedPitch(font),
                     qPrintable(family + " as " + QFontInfo(font).family()));
        }
        // A proportional request must not come back as fixed pitch.
        QVERIFY(!PrintDocumentPainter::isFixedPitch(
            PrintDocumentPainter::resolveFont("Verdana", PrintDocument::Pitch::Proportional, 10)));
    }
};

QTEST_MAIN(TestPdfPrintout)
#include "test_pdfprintout.moc"
