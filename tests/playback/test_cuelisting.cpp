#include "CueListFixture.h"
#include "playback/CueListing.h"
#include "playback/CueListingBuilder.h"

#include <QPointer>

#include <QTest>
#include <optional>

namespace {
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

PrintDocument documentOf(CueListFixture& f, const QString& caption = QStringLiteral("Cue Listing"))
{
    return CueListing(f.table(), f.console.numChannels()).document(caption);
}
} // namespace

class TestCueListing : public QObject {
    Q_OBJECT
private slots:
    // The heading and one cue over two channels, field by field.
    void headingAndCueLineOverTwoChannels()
    {
        CueListFixture f(2, {{"1", "5", "Open", "100", "0"}});
        const CueListing listing(f.table(), 2);
        QCOMPARE(listing.headingLine(), "  Cue" + QString(" Time") + " Title" + blanks(20) + "   1" + "   2");
        QCOMPARE(listing.cueLine(1),
                 blanks(4) + "1" + blanks(4) + "5" + " Open" + blanks(21) + " 100" + blanks(3) + "0");
    }

    // A channel that is not a Dimmer has its kind's letter before its number in the heading; the
    // columns stay where they are.
    void theHeadingMarksTheKinds()
    {
        CueListFixture f(3, {{"1", "5", "Open", "100", "0", "50"}});
        const CueListing listing(f.table(), 3, {"", "N", "", "S"});
        QCOMPARE(listing.headingLine(), "  Cue" + QString(" Time") + " Title" + blanks(20) + "  N1" + "   2" + "  S3");
        QCOMPARE(listing.cueLine(1).size(), listing.headingLine().size());
    }

    void cueLineFields_data()
    {
        QTest::addColumn<QStringList>("cue");
        QTest::addColumn<QString>("line");
        QTest::newRow("short title padded so the levels line up")
            << QStringList{"2.5", "10", "Blue", "50", ""}
            << "  2.5   10 Blue" + blanks(21) + "  50" + blanks(4);
        QTest::newRow("title of exactly 25")
            << QStringList{"3", "2", "abcdefghijklmnopqrstuvwxy", "1", "2"}
            << blanks(4) + "3" + blanks(4) + "2 abcdefghijklmnopqrstuvwxy   1   2";
        QTest::newRow("title over 25 is cut to its field")
            << QStringList{"3", "2", "abcdefghijklmnopqrstuvwxyz0123", "1", "2"}
            << blanks(4) + "3" + blanks(4) + "2 abcdefghijklmnopqrstuvwxy   1   2";
        QTest::newRow("long cue number printed whole, the title gives way")
            << QStringList{"1000.25", "2", "Sunrise over the harbour", "1", "2"}
            << "1000.25    2 Sunrise over the harbou   1   2";
        // Timing beyond one fade time is printed whole; the title gives way, the levels stay.
        QTest::newRow("split timing printed whole")
            << QStringList{"7", "3/5 d0/2 f1 >1", "Sunset", "1", "2"}
            << blanks(4) + "7 3/5 d0/2 f1 >1 Sunset" + blanks(9) + "   1   2";
        QTest::newRow("plain time of five kept in its field")
            << QStringList{"7", "1.255", "Dusk", "1", "2"}
            << blanks(4) + "71.255 Dusk" + blanks(21) + "   1   2";
        QTest::newRow("long level printed whole")
            << QStringList{"4", "2", "", "100.5", "7"}
            << blanks(4) + "4" + blanks(4) + "2" + blanks(26) + "100.5   7";
    }
    void cueLineFields()
    {
        QFETCH(QStringList, cue);
        QFETCH(QString, line);
        CueListFixture f(2, {cue});
        const QString printed = CueListing(f.table(), 2).cueLine(1);
        QCOMPARE(printed, line);
        if (cue[3].size() <= 4) // the level columns end where the heading's do
            QCOMPARE(printed.size(), CueListing(f.table(), 2).headingLine().size());
    }

    void documentOrderAndFonts()
    {
        CueListFixture f(4, threeCues());
        f.table().setCaptionText("Cue Listing: Demo saved: 1/2/2025 10:00:00");
        const PrintDocument document = documentOf(f, f.table().captionText());
        const QStringList lines = document.lines();
        const CueListing listing(f.table(), 4);
        QCOMPARE(lines, (QStringList{"Cue Listing: Demo saved: 1/2/2025 10:00:00", "", listing.headingLine(),
                                     CueListing::kRule, listing.cueLine(1), listing.cueLine(2),
                                     listing.cueLine(3)}));
        QCOMPARE(QString(CueListing::kRule).size(), 98);
        // The caption and the empty line in the printer's own font, everything after in Courier New.
        const auto& steps = document.steps();
        QCOMPARE(steps[0].kind, PrintDocument::Step::Kind::Line);
        QCOMPARE(steps[2].kind, PrintDocument::Step::Kind::Font);
        QCOMPARE(steps[2].text, QString("Courier New"));
        QCOMPARE(steps[2].pitch, PrintDocument::Pitch::Fixed);
        QCOMPARE(document.pages().size(), 1); // no page breaks of its own
        QCOMPARE(steps[3].wrapIndent, CueListing::kLevelsColumn);
        QCOMPARE(steps[3].wrapStep, CueListing::kLevelWidth);
    }

    void emptyTablePrintsCaptionHeadingAndRuleOnly()
    {
        CueListFixture f(2);
        QCOMPARE(f.table().rowCount(), 1); // the table's one empty row
        QCOMPARE(documentOf(f).lines(),
                 (QStringList{"Cue Listing", "", CueListing(f.table(), 2).headingLine(), CueListing::kRule}));
    }

    void pageIsFittedToTwentyFourChannelsAtMost()
    {
        CueListFixture two(2);
        QCOMPARE(documentOf(two).fitColumns(), 98); // the rule is the widest line
        CueListFixture many(100);
        QCOMPARE(documentOf(many).fitColumns(), 36 + 24 * 4);
    }

    void pdfNames()
    {
        QCOMPARE(CueListing::pdfName(""), QString("Cue Listing.pdf"));
        QCOMPARE(CueListing::pdfName("Hamlet"), QString("Hamlet - Cue Listing.pdf"));
        QCOMPARE(CueListing::pdfName("Act 1/2"), QString("Act 1-2 - Cue Listing.pdf"));
    }

    // A large listing is made in slices, one turn of the event loop each, and comes out as the whole
    // listing of the table. A change before it is complete starts it again: the listing shows the
    // table as it stood at one moment, never a mixture.
    void largeListingIsMadeInSlices()
    {
        QList<QStringList> cues;
        for (int cue = 1; cue <= 2000; ++cue) {
            QStringList cells{QString::number(cue), "5", "Cue " + QString::number(cue)};
            for (int c = 0; c < 512; ++c)
                cells << QString::number((cue + c) % 101);
            cues << cells;
        }
        CueListFixture f(512, cues);
        std::optional<PrintDocument> made;
        QPointer<CueListingBuilder> builder = CueListingBuilder::start(
            f.table(), 512, "Cue Listing", [&](PrintDocument document) { made = std::move(document); }, this);
        int turns = 0;
        for (; !made && turns < 100000; ++turns) {
            QCoreApplication::processEvents();
            if (turns == 1)
                f.table().setCell(1, 2, "Changed while it was made");
        }
        QVERIFY(made);
        QVERIFY2(turns > 3, qPrintable(QString::number(turns)));
        QCOMPARE(made->lines(), documentOf(f).lines());
        QVERIFY(made->lines().join('\n').contains("Changed while it was made"));
        QCOMPARE(made->fitColumns(), documentOf(f).fitColumns());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(builder.isNull());
    }
};

QTEST_MAIN(TestCueListing)
#include "test_cuelisting.moc"
