/*
 * Checks the text printout that PatchListings builds from a PatchListing. It has one page listing
 * every DMX channel with its fader text in seven columns, then pages listing, for each fader, the
 * DMX channels patched to it. The constructor takes the listing, a title, the patch name and the
 * fader count. dmxPageLines, dmxBodyLine, faderDmxLists and faderPageHead give the pieces, and
 * document() joins them into the pages of a PrintDocument. The helpers build expected lines from
 * blanks and right-justified numbers.
 */
#include "patch/PatchListing.h"
#include "patch/PatchListings.h"

#include <QTest>

namespace {
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}
// rightJustified pads to the width but never cuts, so a longer text comes back whole.
QString right(const QString& text, int width)
{
    return text.rightJustified(width);
}

// A listing of DMX rows 1..rows, fader texts 1:1 except the changes given (row -> text).
std::vector<PatchRow> rowsWith(const QMap<int, QString>& changes, int rows = 512)
{
    std::vector<PatchRow> out;
    for (int i = 1; i <= rows; ++i)
        out.push_back(PatchRow{QString::number(i), changes.value(i, QString::number(i))});
    return out;
}

// A fader page line: a space, the fader number in five places, the blank where a kind mark goes,
// then the DMX list.
QString faderLine(int fader, const QString& list)
{
    return " " + right(QString::number(fader), 5) + " " + list;
}
} // namespace

class TestPatchListings : public QObject {
    Q_OBJECT
private slots:
    void dmxPageOfTheDefaultPatch()
    {
        PatchListing listing;
        const PatchListings printout(listing, "SoftPatch", "defaultPatch", 24);
        const QStringList page = printout.dmxPageLines();
        // Five head lines and 80 body lines; each column takes 80 channels, so 512 channels fill
        // six columns and 32 lines of a seventh (6 × 80 + 32 = 512).
        QCOMPARE(page.size(), 5 + 80);
        QCOMPARE(page[0], QString());
        QCOMPARE(page[1], QString(" SoftPatch Listing By DMX Channel: defaultPatch"));
        QCOMPARE(page[2], QString());
        QCOMPARE(page[3], QString("  DMX Fader      ").repeated(7));
        QCOMPARE(page[4], " " + QString("---- -----" + blanks(7)).repeated(7));

        // DMX number and fader text, each right-justified to five places; with seven blanks after
        // it a column is 17 characters wide.
        auto entry = [](int n) { return right(QString::number(n), 5) + right(QString::number(n), 5); };
        QString first; // lines 1..32 carry a seventh entry and end right after it
        for (int c = 0; c < 6; ++c)
            first += entry(c * 80 + 1) + blanks(7);
        QCOMPARE(page[5], first + entry(481));
        QCOMPARE(printout.dmxBodyLine(32).right(10), entry(512));
        QString line33; // lines 33..80 end after the sixth entry's blanks
        for (int c = 0; c < 6; ++c)
            line33 += entry(c * 80 + 33) + blanks(7);
        QCOMPARE(printout.dmxBodyLine(33), line33);
        QCOMPARE(page[84], printout.dmxBodyLine(80));
    }

    // A fader that is not a Dimmer has its kind's letter in the blank after its number, on both
    // listings; the columns stay where they are.
    void kindsAreMarkedAfterTheFader()
    {
        PatchListing listing;
        PatchListings printout(listing, "SoftPatch", "defaultPatch", 24);
        // Indexed by fader, with 0 unused; an empty string gives no mark.
        std::vector<QString> marks(25);
        marks[1] = "N";
        marks[2] = "P";
        printout.setMarks(marks);
        const QString line1 = printout.dmxBodyLine(1);
        // The N fills the first of the seven blanks, so the line keeps the unmarked line's length.
        QCOMPARE(line1.left(17), right("1", 5) + right("1", 5) + "N" + blanks(6));
        QCOMPARE(line1.size(), PatchListings(listing, "SoftPatch", "defaultPatch", 24).dmxBodyLine(1).size());
        QCOMPARE(printout.dmxBodyLine(2).left(11), right("2", 5) + right("2", 5) + "P");
        const QList<QStringList> pages = printout.document().pages();
        // On the fader page the mark fills the blank between fader number and list, as for fader
        // 1; fader 3 has none.
        QCOMPARE(pages[1][5], " " + right("1", 5) + "N1 ");
        QCOMPARE(pages[1][7], faderLine(3, "3 "));
    }

    void faderPagesOfTheDefaultPatch()
    {
        PatchListing listing;
        const PatchListings printout(listing, "SoftPatch", "defaultPatch", 24);
        const QList<QStringList> pages = printout.document().pages();
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0], printout.dmxPageLines());
        // Blank, title with the page number counted over fader pages, blank, column heads, and a
        // rule of 68 dashes over the list column.
        QStringList expected{"", " SoftPatch Listing by Fader: defaultPatch          Page 1", "",
                             " Fader DMX Channels        ", " ----- " + QString(68, '-') + " "};
        // In the default patch each fader's list is its own DMX number followed by a blank.
        for (int f = 1; f <= 24; ++f)
            expected << faderLine(f, QString::number(f) + " ");
        QCOMPARE(pages[1], expected);
    }

    void faderListsFollowThePatchInForce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fader"); // the fader whose list shows DMX 100; 0: none
        // DMX 100 gets each text in turn. Only a rounded entry between 1 and 24 adds 100 to that
        // fader's list, so 24.4 gives 24, while 24.6 gives 25, past the 24 faders.
        QTest::newRow("a second DMX channel on fader 3") << "3" << 3;
        QTest::newRow("zero leaves it unfed") << "0" << 0;
        QTest::newRow("letters leave it unfed") << "abc" << 0;
        QTest::newRow("above the channel count") << "25" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("half rounds to even") << "2.5" << 2;
        QTest::newRow("24.4 is fader 24 in force") << "24.4" << 24;
        QTest::newRow("24.6 is fader 25: unfed") << "24.6" << 0;
        QTest::newRow("digits then letters") << "12abc" << 12;
    }
    void faderListsFollowThePatchInForce()
    {
        QFETCH(QString, text);
        QFETCH(int, fader);
        PatchListing listing;
        listing.replaceRows(rowsWith({{100, text}}));
        const std::vector<QString> lists = PatchListings(listing, "SoftPatch", "p", 24).faderDmxLists();
        for (int f = 1; f <= 24; ++f) {
            QString expected = QString::number(f) + " ";
            if (f == fader)
                expected += "100 ";
            // Lists are in DMX order with a blank after every number, so fader 3 with DMX 100
            // reads "3 100 ".
            QCOMPARE(lists[std::size_t(f)], expected);
        }
    }

    void eightyChannelsEndOnAPageWithOnlyItsHead()
    {
        PatchListing listing;
        const PatchListings printout(listing, "SoftPatch", "Rig", 80);
        const QList<QStringList> pages = printout.document().pages();
        // 80 faders fill exactly one page of 80 lines, and the printout still ends with a page
        // holding only the head of page 2.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(pages[1].size(), 5 + 80);
        QCOMPARE(pages[1].last(), faderLine(80, "80 "));
        QCOMPARE(pages[2], printout.faderPageHead(2));
        QCOMPARE(pages[2][1], QString(" SoftPatch Listing by Fader: Rig          Page 2"));
    }

    void moreFadersRunOnFurtherPages()
    {
        PatchListing listing;
        const QList<QStringList> pages = PatchListings(listing, "SoftPatch", "", 200).document().pages();
        // 200 faders need 80 + 80 + 40 lines, which makes three fader pages after the DMX page;
        // the empty name leaves two blanks in the title.
        QCOMPARE(pages.size(), 1 + 3);
        QCOMPARE(pages[2][5], faderLine(81, "81 "));
        QCOMPARE(pages[3].size(), 5 + 40);
        QCOMPARE(pages[3][1], QString(" SoftPatch Listing by Fader:           Page 3"));
    }

    void shortListingAndLongTexts()
    {
        PatchListing listing;
        // 100 rows, with row 2's fader text six characters long.
        std::vector<PatchRow> rows = rowsWith({{2, "123456"}}, 100);
        listing.replaceRows(rows);
        const PatchListings printout(listing, "SoftPatch", "Short", 24);
        // Rows past the end of the listing print nothing; long texts print whole.
        QCOMPARE(printout.dmxBodyLine(1), "    1    1" + blanks(7) + "   81   81" + blanks(7));
        QCOMPARE(printout.dmxBodyLine(2), "    2123456" + blanks(7) + "   82   82" + blanks(7));
        QCOMPARE(printout.dmxBodyLine(30), "   30   30" + blanks(7));
        // The fader page still lists all 24 faders, though the listing is short.
        QCOMPARE(printout.document().pages()[1].size(), 5 + 24);
    }

    void pageFitsSevenColumnsAndEightyLines()
    {
        PatchListing listing;
        const PrintDocument document = PatchListings(listing, "SoftPatch", "", 24).document();
        // Seven 17-character columns across and the 85 lines of the DMX page down; the document's
        // first step carries the font name.
        QCOMPARE(document.fitColumns(), 7 * 17);
        QCOMPARE(document.fitLines(), 85);
        QCOMPARE(document.steps().front().text, QString("Verdana"));
    }
};

QTEST_MAIN(TestPatchListings)
#include "test_patchlistings.moc"
