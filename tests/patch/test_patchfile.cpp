/*
 * Checks the soft patch's file handling and fader-text rules. It covers turning a fader text into
 * a 16-bit table entry, the default listing model, and saving and loading patch files byte for
 * byte. It also checks that bad or oversized files are refused with state untouched, and covers
 * the Open, Save and Default Patch commands with their dialogs. Each test builds a fresh Rig,
 * whose SoftPatch writes the Console's table and changed flag, keeps the PatchListing rows and
 * reaches the user only through ScriptedDialogs. Queued answers drive the dialogs, and the
 * recorded prompts, questions and messages are compared afterwards. Fixtures are read from the
 * patch fixtures folder, and written files go into temporary folders.
 */
#include "engine/Console.h"
#include "engine/FileStore.h"
#include "patch/PatchEntry.h"
#include "patch/PatchFile.h"
#include "patch/PatchListing.h"
#include "patch/SoftPatch.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The trailing slash lets fixture names be appended directly; the bad-file test also loads this
// folder itself as a path.
const QString kFixtures = QStringLiteral(LW_FIXTURES_DIR "/patch/");
// Returned by the Rig's clock, so every save writes this text as its date and saved bytes can be
// compared exactly.
const QString kSavedAt = QStringLiteral("14.03.2024 21:26:53");
// The filter both the Open and the Save file dialogs must receive: description and pattern pairs
// separated by bars.
const QString kFilter = QStringLiteral("Patch Files (*.patch)|*.patch|All Files (*.*)|*.*");

// Builds body fields for DMX channels from..to, each mapped to the fader of the same number with a
// comma after every field: quotedPairs(1, 2) gives "1","1","2","2", and from greater than to gives
// nothing, which lets a caller splice a changed pair in at row 1.
QByteArray quotedPairs(int from, int to)
{
    QByteArray body;
    for (int i = from; i <= to; ++i)
        body += '"' + QByteArray::number(i) + "\",\"" + QByteArray::number(i) + "\",";
    return body;
}

// A console, its soft patch and the scripted dialogs, with a fixed save time so saved bytes are known.
struct Rig {
    Console console;
    ScriptedDialogs dialogs;
    // The lambda is the clock, so every save in these tests stamps kSavedAt.
    SoftPatch soft{console, dialogs, [] { return kSavedAt; }};
    // Watches the listing for the Rig's whole life and fails the running test if a change breaks
    // the item-model rules; it is declared after soft so the listing exists when it starts.
    QAbstractItemModelTester tester{&soft.listing(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    // The channel count is fixed before any step, so each test starts from the same console.
    Rig() { console.setNumChannels(16); }

    // Fader column in listing order, for comparing a listing before and after a load or across two
    // Rigs.
    QStringList faderTexts() const
    {
        QStringList texts;
        for (const PatchRow& row : soft.listing().allRows())
            texts << row.faderText;
        return texts;
    }
    QStringList dmxTexts() const
    {
        QStringList texts;
        for (const PatchRow& row : soft.listing().allRows())
            texts << row.dmxText;
        return texts;
    }
};

// Loading the file fails with the message, and the table, the listing, the name, the file and
// the changed flag stay as they were.
void loadFailsAndChangesNothing(const QString& path, const QString& errorText)
{
    Rig rig;
    // State that differs from a fresh Rig, so a load that wrote anything before failing would show
    // in one of the checks below.
    rig.soft.setFaderText(9, "4");
    rig.console.patchName = "kept";
    rig.console.patchFile = "kept.patch";
    rig.console.patchChanged = false;
    // Copies of the table and the fader texts taken before the load, to compare after it.
    const auto table = rig.console.patch;
    const QStringList listing = rig.faderTexts();

    QVERIFY(!rig.soft.loadPatch(path));
    // The message is the fixed prefix, the path, " Error: " and the error text; the error texts
    // given here carry their own leading space.
    QCOMPARE(rig.dialogs.messages, QStringList{"Can't load patch file: " + path + " Error: " + errorText});
    QCOMPARE(rig.console.patch, table);
    QCOMPARE(rig.faderTexts(), listing);
    // The heading is kept too, so a failed load has not relabelled the listing.
    QCOMPARE(rig.soft.listing().heading(0), QString("DMX Channel"));
    QCOMPARE(rig.console.patchName, QString("kept"));
    QCOMPARE(rig.console.patchFile, QString("kept.patch"));
    QVERIFY(!rig.console.patchChanged);
}

// True when entries 1 to Console::kSlots each equal their own index; entry 0 is not checked.
bool isOneToOne(const Console& console)
{
    for (int k = 1; k <= Console::kSlots; ++k)
        if (console.patch[std::size_t(k)] != k)
            return false;
    return true;
}
} // namespace

// QtTest runs the slots in declaration order, and each *_data slot feeds its rows to the slot of
// the same name without the suffix.
class TestPatchFile : public QObject {
    Q_OBJECT
private slots:
    void faderTextToEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entry");
        // Each row gives a fader text and its entry. Leading digits count and later letters are
        // dropped ("12ab" is 12), blanks are skipped (" 1 2" is 12), and &H reads hexadecimal.
        // Halves round to the even neighbour, and anything outside -32768..32767 after rounding
        // gives 0. So 32767.5 rounds to 32768, one past the largest entry.
        QTest::newRow("whole") << "3" << 3;
        QTest::newRow("half rounds to even down") << "2.5" << 2;
        QTest::newRow("half rounds to even up") << "3.5" << 4;
        QTest::newRow("digits then letters") << "12ab" << 12;
        QTest::newRow("blanks inside") << " 1 2" << 12;
        QTest::newRow("hexadecimal") << "&H10" << 16;
        QTest::newRow("letters only") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("negative") << "-4" << -4;
        QTest::newRow("largest entry") << "32767" << 32767;
        QTest::newRow("smallest entry") << "-32768" << -32768;
        QTest::newRow("rounds past 16 bits") << "32767.5" << 0;
        QTest::newRow("too big") << "99999" << 0;
        QTest::newRow("too small") << "-40000" << 0;
        QTest::newRow("infinite") << "1E999" << 0;
    }
    void faderTextToEntry()
    {
        QFETCH(QString, text);
        QFETCH(int, entry);
        QCOMPARE(patch_entry::fromFaderText(text), entry);
    }

    void defaultListingIsOneToOneWithHeadings()
    {
        PatchListing listing;
        QAbstractItemModelTester tester(&listing, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A new listing has 512 rows, both columns numbered 1 to 512, and views may not edit its
        // cells.
        QCOMPARE(listing.rows(), 512);
        QCOMPARE(listing.rowCount(), 512);
        QCOMPARE(listing.columnCount(), 2);
        QCOMPARE(listing.headerData(0, Qt::Horizontal).toString(), QString("DMX Channel"));
        QCOMPARE(listing.headerData(1, Qt::Horizontal).toString(), QString("Fader Number"));
        QCOMPARE(listing.data(listing.index(0, 0)).toString(), QString("1"));
        QCOMPARE(listing.data(listing.index(511, 1)).toString(), QString("512"));
        QVERIFY(!(listing.flags(listing.index(3, 1)) & Qt::ItemIsEditable));

        // replaceRows swaps in a single row; setFaderText counts rows from 1, so 1 is that row's
        // fader cell and 2 names no row and is dropped.
        listing.replaceRows({{"7", "x"}});
        listing.setFaderText(1, "y");
        listing.setFaderText(2, "beyond the rows: ignored");
        QCOMPARE(listing.rows(), 1);
        QCOMPARE(listing.data(listing.index(0, 1)).toString(), QString("y"));
        // labelPatchGrid gives back rows numbered by DMX channel, so row 300 exists again after
        // the one-row listing.
        listing.labelPatchGrid();
        QCOMPARE(listing.row(300).dmxText, QString("300"));
    }

    // The bytes of a saved patch: header, CR LF, one line of quoted fields each followed by a comma,
    // an inner quote doubled, Windows-1252, no line break at the end.
    void savedBytesMatchTheFixture()
    {
        QTemporaryDir dir;
        Rig rig;
        // The fader text "abc" is saved as it stands: the file keeps texts, not the entries they
        // convert to.
        rig.soft.listing().replaceRows({{"1", "1"}, {"2", "5"}, {"3", "abc"}});
        // The single prompt answer becomes the patch name; its quotes test doubling and its
        // accented letter tests the single-byte encoding.
        rig.dialogs.promptAnswers = {QString::fromUtf8("Front \"wash\" é")};
        const QString path = dir.filePath("small.patch");
        rig.dialogs.fileAnswers = {path};
        rig.console.patchChanged = true;
        rig.soft.savePatch();
        QCOMPARE(readBytes(path), readBytes(kFixtures + "small_saved.patch"));
        // A successful save clears the changed flag and records both the chosen path and the typed
        // name.
        QVERIFY(!rig.console.patchChanged);
        QCOMPARE(rig.console.patchFile, path);
        QCOMPARE(rig.console.patchName, QString::fromUtf8("Front \"wash\" é"));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void savedDefaultPatchIsHeaderAndOneLineOf1024Fields()
    {
        QTemporaryDir dir;
        Rig rig;
        rig.soft.defaultPatch();
        const QString path = dir.filePath("default.patch");
        // savePatchFile writes straight to the given path without asking for a name or a file.
        QVERIFY(rig.soft.savePatchFile(path));
        // Name and save time, CR LF, then 512 pairs as one line of 1024 fields that ends with a
        // comma and no line break.
        const QByteArray expected = "\"defaultPatch\",\"" + kSavedAt.toLatin1() + "\"\r\n" + quotedPairs(1, 512);
        QCOMPARE(readBytes(path), expected);
    }

    void roundTripKeepsListingNameAndDate()
    {
        QTemporaryDir dir;
        Rig first;
        // Labelled rows plus three awkward fader texts: non-Latin letters with quotes, an empty
        // text, and 2.5, which converts to entry 2.
        first.soft.listing().labelPatchGrid();
        first.soft.setFaderText(5, QString::fromUtf8("Ünïcode \"q\" 3"));
        first.soft.setFaderText(6, "");
        first.soft.setFaderText(7, "2.5");
        first.dialogs.promptAnswers = {QString::fromUtf8("Bühne \"links\"")};
        const QString path = dir.filePath("trip.patch");
        first.dialogs.fileAnswers = {path};
        first.soft.savePatch();

        // A fresh Rig loads the file, so everything compared below must come from the file alone.
        Rig second;
        QVERIFY(second.soft.loadPatch(path));
        QCOMPARE(second.faderTexts(), first.faderTexts());
        QCOMPARE(second.dmxTexts(), first.dmxTexts());
        QCOMPARE(second.console.patchName, QString::fromUtf8("Bühne \"links\""));
        QCOMPARE(second.soft.nameLabel(), second.console.patchName);
        // The date label shows the text stored in the file, which is the first Rig's fixed save
        // time.
        QCOMPARE(second.soft.dateLabel(), kSavedAt);
        QCOMPARE(second.console.patch, first.console.patch);
        QCOMPARE(second.console.patch[7], 2);
        QCOMPARE(second.console.patchFile, path);

        // Saving what was loaded gives the same bytes again.
        const QString again = dir.filePath("again.patch");
        // The second Rig has the same fixed clock, so equal bytes show that the load kept every
        // field the save writes.
        QVERIFY(second.soft.savePatchFile(again));
        QCOMPARE(readBytes(again), readBytes(path));
    }

    void loadOrdersRowsAndConvertsFaderTexts()
    {
        Rig rig;
        // The flag makes the load ask first, and the stray entry shows the table is rebuilt: entry
        // 300 goes from 1 back to 300.
        rig.console.patchChanged = true;
        rig.console.patch[300] = 1;
        QVERIFY(rig.soft.loadPatch(kFixtures + "reverse_odd.patch"));
        // The file may come in any order; the listing is by DMX channel.
        QCOMPARE(rig.soft.listing().rows(), 512);
        for (int i = 1; i <= 512; ++i)
            QCOMPARE(rig.soft.listing().row(i).dmxText, QString::number(i));
        QCOMPARE(rig.console.patchName, QString::fromUtf8("Rig \"A\" Café"));
        QCOMPARE(rig.soft.dateLabel(), QString("01/02/2024 10:11:12"));
        QCOMPARE(rig.soft.listing().row(3).faderText, QString("12ab"));
        QCOMPARE(rig.soft.listing().row(5).faderText, QString());
        // Entries 1 to 11 as converted from the fixture's fader texts; index 0 is filler so
        // positions match entry numbers.
        const std::array<int, 12> expected{0, 2, 4, 12, 0, 0, 0, 0, 0, 12, -4, 40};
        for (int k = 1; k <= 11; ++k)
            QCOMPARE(rig.console.patch[std::size_t(k)], expected[std::size_t(k)]);
        QCOMPARE(rig.console.patch[100], 100);
        QCOMPARE(rig.console.patch[300], 300);
        // A completed load leaves the patch marked unchanged.
        QVERIFY(!rig.console.patchChanged);
        // The question was asked first, since the patch had changed.
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
    }

    // Two DMX channels on one fader both carry its level; a DMX channel fed by nothing keeps its value.
    void loadedPatchDrivesTheMixer()
    {
        Rig rig;
        QVERIFY(rig.soft.loadPatch(kFixtures + "reverse_odd.patch"));
        // In this patch DMX 4 has entry 0, so the 77 written here survives the fader move. DMX 3
        // and 9 both hold entry 12 and go to full with DMX 12, while DMX 13 stays at 0.
        rig.console.dmxOut[4] = 77;
        rig.console.moveFader(11, 0); // Scene A channel 12 full
        QCOMPARE(int(rig.console.dmxOut[3]), 255);
        QCOMPARE(int(rig.console.dmxOut[9]), 255);
        QCOMPARE(int(rig.console.dmxOut[4]), 77);
        QCOMPARE(int(rig.console.dmxOut[12]), 255);
        QCOMPARE(int(rig.console.dmxOut[13]), 0);
    }

    void equalDmxTextsKeepFileOrderAndExtraRowsStayInTheListing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("extra.patch");
        // Two extra rows both claim DMX 20 ahead of 600 ordinary pairs, 602 rows in all.
        writeBytes(path, "\"x\",\"d\"\r\n\"20\",\"first\",\"20\",\"second\"," + quotedPairs(1, 600));
        Rig rig;
        QVERIFY(rig.soft.loadPatch(path));
        QCOMPARE(rig.soft.listing().rows(), 602);
        // Rows are ordered by DMX number, with ties kept in file order: rows 20 and 21 hold
        // "first" and "second", and the file's own "20" pair moves to row 22.
        QCOMPARE(rig.soft.listing().row(20).faderText, QString("first"));
        QCOMPARE(rig.soft.listing().row(21).faderText, QString("second"));
        QCOMPARE(rig.soft.listing().row(22).faderText, QString("20"));
        // The table is filled by listing position, not by DMX number. Entry 21 comes from
        // "second", which converts to 0, and entry 512 comes from the row holding DMX 510. Rows
        // past 512, such as DMX 600 at row 602, are only listed.
        QCOMPARE(rig.console.patch[21], 0);
        QCOMPARE(rig.console.patch[512], 510);
        QCOMPARE(rig.soft.listing().row(602).dmxText, QString("600"));
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorText");
        // Each case names a file and the exact error text its refusal reports. A file that ends
        // before its header, a pair or 512 rows is complete reads as input past end of file.
        QTest::newRow("missing") << kFixtures + "no such file.patch" << " 53File not found";
        QTest::newRow("a folder") << kFixtures << " 75Path/File access error";
        QTest::newRow("empty") << kFixtures + "empty.patch" << " 62Input past end of file";
        QTest::newRow("header cut short") << kFixtures + "name_only.patch" << " 62Input past end of file";
        QTest::newRow("pair cut short") << kFixtures + "dangling_field.patch" << " 62Input past end of file";
        QTest::newRow("fewer than 512 rows") << kFixtures + "short.patch" << " 62Input past end of file";
        QTest::newRow("binary garbage") << kFixtures + "garbage.patch" << " 62Input past end of file";
    }
    void badFilesChangeNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, errorText);
        loadFailsAndChangesNothing(path, errorText);
    }

    // A fader number whose rounded value does not fit a 16-bit entry refuses the file whole; such a
    // text in a listing row beyond the table's 512 entries is only listed.
    void faderNumbersBeyondAnEntryRefuseTheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("dmxRow");
        QTest::addColumn<bool>("loads");
        QTest::newRow("too big") << QByteArray("99999") << 7 << false;
        QTest::newRow("too small") << QByteArray("-40000") << 1 << false;
        QTest::newRow("infinite") << QByteArray("1E999") << 512 << false;
        QTest::newRow("rounds past 16 bits") << QByteArray("32767.5") << 300 << false;
        QTest::newRow("largest entry") << QByteArray("32767") << 7 << true;
        QTest::newRow("beyond the table") << QByteArray("99999") << 513 << true;
    }
    void faderNumbersBeyondAnEntryRefuseTheFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, dmxRow);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.patch");
        // Rows 1 to 513 with row dmxRow's fader text replaced; for dmxRow 1 the left part is empty
        // and the line starts with the changed pair.
        writeBytes(path, "\"Wide\",\"d\"\r\n" + quotedPairs(1, dmxRow - 1) + "\"" + QByteArray::number(dmxRow) +
                             "\",\"" + text + "\"," + quotedPairs(dmxRow + 1, 513));
        // A refused file must report the overflow text and leave a prepared Rig untouched.
        if (!loads) {
            loadFailsAndChangesNothing(path, " 6Overflow");
            return;
        }
        Rig rig;
        QVERIFY(rig.soft.loadPatch(path));
        QCOMPARE(rig.dialogs.messages, QStringList());
        QCOMPARE(rig.soft.listing().row(dmxRow).faderText, QString::fromLatin1(text));
        // Entry dmxRow takes the number when the row is one of the 512 entries; for row 513 the
        // text is only listed and entry 512 keeps 512.
        QCOMPARE(rig.console.patch[std::size_t(std::min(dmxRow, 512))], dmxRow <= 512 ? text.toInt() : 512);
    }

    void failedSaveIsReportedAndKeepsTheChange_data()
    {
        QTest::addColumn<QString>("relative");
        // Two ways for the write to fail: a parent folder that does not exist, or a path that is
        // an existing folder.
        QTest::newRow("folder missing") << "missing/folder/x.patch";
        QTest::newRow("target is a folder") << "folder";
    }
    void failedSaveIsReportedAndKeepsTheChange()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString path = dir.filePath(relative);
        Rig rig;
        rig.console.patchChanged = true;
        rig.console.patchName = "before";
        rig.dialogs.promptAnswers = {"after"};
        rig.dialogs.fileAnswers = {path};
        rig.soft.savePatch();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        // The error text after the prefix is not fixed, only required to be non-empty.
        QVERIFY(rig.dialogs.messages[0].startsWith("Can't save patch file: " + path + " Error: "));
        QVERIFY(rig.dialogs.messages[0].size() > QString("Can't save patch file: " + path + " Error: ").size());
        // A failed save keeps the changed flag, records no file and keeps the old name, although
        // the prompt returned "after".
        QVERIFY(rig.console.patchChanged);
        QVERIFY(rig.console.patchFile.isEmpty());
        QCOMPARE(rig.console.patchName, QString("before"));
    }

    void saveAsksNameThenFile()
    {
        QTemporaryDir dir;
        Rig rig;
        rig.console.patchName = "old name";
        rig.dialogs.promptAnswers = {"new name"};
        rig.dialogs.fileAnswers = {dir.filePath("n.patch")};
        rig.soft.savePatch();
        // The name prompt comes first and proposes the current name; the file dialog then proposes
        // the typed name as the file name.
        QCOMPARE(rig.dialogs.prompts, QStringList{"Name of Patch:"});
        QCOMPARE(rig.dialogs.promptTitles, QStringList{"Patch Name"});
        QCOMPARE(rig.dialogs.promptProposals, QStringList{"old name"});
        QCOMPARE(rig.dialogs.fileFilters, QStringList{kFilter});
        QCOMPARE(rig.dialogs.fileExtensions, QStringList{"patch"});
        QCOMPARE(rig.dialogs.fileProposals, QStringList{"new name"});
        QCOMPARE(rig.soft.nameLabel(), QString("new name"));
    }

    void cancelledNamePromptStillOffersTheDialogWithNoName()
    {
        QTemporaryDir dir;
        Rig rig;
        rig.console.patchName = "old name";
        // No prompt answer is queued, so the name prompt counts as cancelled; the save still goes
        // on with an empty name.
        rig.dialogs.fileAnswers = {dir.filePath("n.patch")};
        rig.soft.savePatch();
        QCOMPARE(rig.dialogs.fileProposals, QStringList{""});
        QCOMPARE(rig.soft.nameLabel(), QString());
        QCOMPARE(rig.console.patchName, QString());
        QVERIFY(QFile::exists(dir.filePath("n.patch")));
    }

    void cancelledSaveDialogWritesNothingAndKeepsTheChange()
    {
        QTemporaryDir dir;
        Rig rig;
        rig.console.patchChanged = true;
        rig.console.patchName = "old name";
        // No file answer is queued, so the file dialog is cancelled: nothing is written and the
        // typed name does not reach the console.
        rig.dialogs.promptAnswers = {"typed"};
        rig.soft.savePatch();
        QVERIFY(rig.console.patchChanged);
        QCOMPARE(rig.console.patchName, QString("old name"));
        QVERIFY(rig.console.patchFile.isEmpty());
        QVERIFY(QDir(dir.path()).isEmpty());
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    void openLoadsTheChosenFile()
    {
        Rig rig;
        // The changed flag is not set here, so Open asks no question before its dialog.
        rig.dialogs.fileAnswers = {kFixtures + "reverse_odd.patch"};
        rig.soft.openPatch();
        QCOMPARE(rig.dialogs.fileFilters, QStringList{kFilter});
        QCOMPARE(rig.dialogs.fileExtensions, QStringList{"patch"});
        QVERIFY(rig.dialogs.questions.isEmpty());
        QCOMPARE(rig.console.patchName, QString::fromUtf8("Rig \"A\" Café"));
        QCOMPARE(rig.console.patchFile, kFixtures + "reverse_odd.patch");
    }

    void openOfABadFileKeepsThePathAsName()
    {
        Rig rig;
        // loadPatch keeps the name when it fails, so the path-as-name comes from Open itself; the
        // table stays one-to-one.
        const QString path = kFixtures + "short.patch";
        rig.dialogs.fileAnswers = {path};
        rig.soft.openPatch();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.console.patchName, path);
        QVERIFY(isOneToOne(rig.console));
    }

    void cancelledOpenDialogLoadsNothing()
    {
        Rig rig;
        rig.console.patchName = "mine";
        // Entry 2 is set by an edit, so the test can show that a cancelled dialog keeps the table
        // as well as the name.
        rig.soft.setFaderText(2, "9");
        rig.soft.openPatch();
        QVERIFY(rig.dialogs.messages.isEmpty());
        QCOMPARE(rig.console.patchName, QString("mine"));
        QCOMPARE(rig.console.patch[2], 9);
    }

    // Open asks once, with Cancel: No opens, Yes runs Save first, and a Cancel, or a Save whose
    // dialog was cancelled, ends the Open before its dialog.
    void changedPatchIsOfferedForSavingOnce()
    {
        QTemporaryDir dir;
        Rig rig;
        rig.console.patchChanged = true;
        // No: no name prompt appears and the chosen file opens.
        rig.dialogs.yesNoCancelAnswers = {DialogService::Answer::No};
        rig.dialogs.fileAnswers = {kFixtures + "reverse_odd.patch"};
        rig.soft.openPatch();
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
        QVERIFY(rig.dialogs.prompts.isEmpty());
        QCOMPARE(rig.console.patchName, QString::fromUtf8("Rig \"A\" Café"));

        Rig saving;
        saving.console.patchChanged = true;
        saving.dialogs.yesNoCancelAnswers = {DialogService::Answer::Yes};
        saving.dialogs.promptAnswers = {"kept"};
        // Yes: the first file answer goes to the Save, which writes kept.patch, and the second
        // goes to the Open that follows.
        saving.dialogs.fileAnswers = {dir.filePath("kept.patch"), kFixtures + "reverse_odd.patch"};
        saving.soft.openPatch();
        QCOMPARE(saving.dialogs.questions, QStringList{"Save changes first?"});
        QVERIFY(QFile::exists(dir.filePath("kept.patch")));
        QCOMPARE(saving.console.patchName, QString::fromUtf8("Rig \"A\" Café"));

        for (const bool cancelAtTheQuestion : {true, false}) {
            Rig kept;
            kept.console.patchChanged = true;
            kept.console.patch[1] = 7;
            const auto answer = cancelAtTheQuestion ? DialogService::Answer::Cancel : DialogService::Answer::Yes;
            // Two answers are queued because openPatch and then defaultPatch each ask. With Yes,
            // the empty file queue cancels each Save's dialog, both commands stop there, and entry
            // 1 keeps 7.
            kept.dialogs.yesNoCancelAnswers = {answer, answer};
            kept.soft.openPatch(); // Yes: the Save's dialog answers empty (cancelled)
            kept.soft.defaultPatch();
            QCOMPARE(kept.dialogs.fileFilters.size(), cancelAtTheQuestion ? 0 : 2); // only the Saves' dialogs
            QCOMPARE(kept.console.patch[1], 7);
            QVERIFY(kept.console.patchChanged);
            QVERIFY(kept.console.patchName.isEmpty());
        }
    }

    void defaultPatchResetsListingAndTable()
    {
        Rig rig;
        QVERIFY(rig.soft.loadPatch(kFixtures + "reverse_odd.patch"));
        rig.console.patchChanged = true;
        rig.dialogs.yesNoCancelAnswers = {DialogService::Answer::No};
        // After No, Default Patch resets every entry and row to one-to-one, names the patch
        // defaultPatch and clears the file, yet leaves the changed flag set.
        rig.soft.defaultPatch();
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
        QVERIFY(isOneToOne(rig.console));
        QCOMPARE(rig.soft.listing().row(3).faderText, QString("3"));
        QCOMPARE(rig.console.patchName, QString("defaultPatch"));
        QCOMPARE(rig.soft.nameLabel(), QString("defaultPatch"));
        QVERIFY(rig.console.patchFile.isEmpty());
        QVERIFY(rig.console.patchChanged);
    }

    void resetToOneToOneClearsTheDate()
    {
        Rig rig;
        QVERIFY(rig.soft.loadPatch(kFixtures + "reverse_odd.patch"));
        // resetToOneToOne asks nothing and also clears the date label.
        rig.soft.resetToOneToOne();
        QVERIFY(isOneToOne(rig.console));
        QCOMPARE(rig.soft.listing().row(1).faderText, QString("1"));
        QVERIFY(rig.soft.dateLabel().isEmpty());
    }

    void editsGoIntoListingAndTable()
    {
        Rig rig;
        rig.soft.setFaderText(10, "3");
        QCOMPARE(rig.console.patch[10], 3);
        QCOMPARE(rig.soft.listing().row(10).faderText, QString("3"));
        QVERIFY(rig.console.patchChanged);
        // A text with no number is still listed as typed, while its entry becomes 0.
        rig.soft.setFaderText(11, "not a number");
        QCOMPARE(rig.console.patch[11], 0);
        QCOMPARE(rig.soft.listing().row(11).faderText, QString("not a number"));
    }

    // A file far larger than any patch is refused before it is read, and changes nothing.
    void anOversizedFileIsRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.patch");
        // One byte over file_store::kMaxFileBytes; the refusal uses the same prefix as other load
        // failures, hence the two spaces after "Error:".
        writeSparseFile(path, file_store::kMaxFileBytes + 1);
        Rig rig;
        rig.soft.setFaderText(9, "4");
        const auto table = rig.console.patch;
        QVERIFY(!rig.soft.loadPatch(path));
        QCOMPARE(rig.dialogs.messages, QStringList{"Can't load patch file: " + path + " Error:  7Out of memory"});
        QCOMPARE(rig.console.patch, table);
    }

    void localDateTimeTextHasDateAndTime()
    {
        // Against the live clock only loose checks are possible: a space between date and time,
        // and year % 100 somewhere in the text.
        const QString text = SoftPatch::localDateTimeText();
        QVERIFY(text.contains(u' '));
        QVERIFY(text.contains(QString::number(QDate::currentDate().year() % 100)));
    }
};

// Builds a main without a GUI application, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestPatchFile)
#include "test_patchfile.moc"
