/*
 * Tests that saving and loading show files through ShowCommands and ShowFile reproduce fixture
 * bytes exactly, report the expected load and save messages, and leave the console as it was
 * whenever a load fails. Each Rig bundles a console, scripted dialogs and show commands. Its patch
 * loader only records paths and its date text is fixed, so formatted output compares equal to
 * stored files. Memory limits for oversized input are measured by starting this same executable
 * again with an environment variable set, which is why main checks that variable before any test
 * setup. The lifecycle tests use a FakeWindows whose faders window opening and closing call back
 * into the lifecycle's start and stop.
 */
#include "engine/Console.h"
#include "engine/ConsoleLifecycle.h"
#include "engine/ConsoleWindows.h"
#include "engine/CueTable.h"
#include "engine/FileStore.h"
#include "engine/ShowCommands.h"
#include "engine/ShowFile.h"
#include "engine/Values.h"
#include "patch/SoftPatch.h"
#include "support/FileBytes.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <random>
#include <sys/resource.h>

// Under the address sanitizer every allocation carries red zones and freed memory is held back, so
// the resident size says nothing about the console's own peak.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LW_PEAK_UNMEASURABLE 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC marks an address-sanitized build with __SANITIZE_ADDRESS__ rather than __has_feature, so
// both checks set the same flag.
#define LW_PEAK_UNMEASURABLE 1
#endif

namespace {

// Fixed date text given to every save and format call. The two_channels fixture stores this same
// date, so a loaded show's showDate equals it and formatted bytes match the file.
const QString kDate = QStringLiteral("1/2/24 10:00:00");

// LW_FIXTURES_DIR is a string literal joined at compile time, so fixture("a.shw") gives "<fixtures
// dir>/a.shw".
QString fixture(const QString& name) { return QStringLiteral(LW_FIXTURES_DIR "/") + name; }

// A console of n channels with show commands on scripted dialogs; loaded patch paths are recorded.
struct Rig {
    // commands is built from console and dialogs, which are declared before it and so are
    // constructed first. Destruction runs in reverse, so output outlives the console that routes
    // to it.
    explicit Rig(int channels) : commands(console, dialogs)
    {
        // The channel count is set before the table reset so the reset table has one level column
        // per channel. It starts with a single empty row.
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        console.cueTable().resetCueTable();
        // The loader records each path instead of loading a patch, so tests can check which patch
        // a show asked for.
        commands.setPatchLoader([this](const QString& path) { patchLoads << path; });
        commands.setDateText([] { return kDate; });
    }
    // Reads column 0 of each row, with rows counted from 1. A freshly reset table gives {""}
    // because of its one empty row.
    QStringList cueNumbers()
    {
        QStringList numbers;
        for (int r = 1; r <= console.cueTable().rowCount(); ++r)
            numbers << console.cueTable().cell(r, 0);
        return numbers;
    }
    // Columns count from 0. In the table the title comes third, before the channel levels, while
    // the file writes it last.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < console.cueTable().columnCount(); ++c)
            cells << console.cueTable().cell(r, c);
        return cells;
    }
    // Loads a show file holding these bytes; it must load without a message.
    void loadBytes(const QByteArray& bytes)
    {
        // The name is always the same inside the rig's folder, so a second call overwrites the
        // first file. A failed QVERIFY returns from this helper, not from the calling test.
        const QString path = folder.filePath("show.shw");
        writeBytes(path, bytes);
        QVERIFY(commands.loadShow(path));
        QCOMPARE(dialogs.messages, QStringList());
    }
    RecordingOutput output;
    Console console;
    ScriptedDialogs dialogs;
    ShowCommands commands;
    QStringList patchLoads;
    QTemporaryDir folder;
};

// The peak memory of one load of a show or patch file, measured in a process of its own: this
// program started again with kPeakProbe set to "show:<path>" or "patch:<path>". It prints the peak
// resident size in kB and how the load ended (the error number, 0 when it loaded).
constexpr const char* kPeakProbe = "LW_LOAD_PEAK_PROBE";

// Runs in the child process only. "show:" goes through ShowFile::load directly; anything else
// loads a patch through SoftPatch. The path is the second ':'-separated field.
int probeLoadPeak(const QString& request)
{
    const QString path = request.section(':', 1);
    RecordingOutput output;
    Console console;
    console.setOutputRouting(&output);
    console.setNumChannels(512);
    console.cueTable().resetCueTable();
    int ended = 0;
    if (request.startsWith("show:")) {
        const ShowLoadResult result = ShowFile::load(console, path);
        // Loaded becomes 0 and Refused becomes -1; any other outcome gives the error number the
        // load reported.
        ended = result.outcome == ShowLoadResult::Outcome::Loaded    ? 0
                : result.outcome == ShowLoadResult::Outcome::Refused ? -1
                                                                     : result.error.number;
    } else {
        ScriptedDialogs dialogs;
        SoftPatch patch(console, dialogs);
        // A failed patch load takes the last space-separated word of its first message as the
        // number. When that word is not a number the result stays 0, and the check below turns a
        // message naming out of memory into 7 and any other message into 1.
        ended = patch.loadPatch(path) ? 0 : dialogs.messages.value(0).section(' ', -1).toInt();
        if (ended == 0 && !dialogs.messages.isEmpty())
            ended = dialogs.messages.first().contains("Out of memory") ? 7 : 1;
    }
    // ru_maxrss is the peak for the whole process, including console setup. measureLoadPeak
    // multiplies it by 1024, treating it as kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %d\n", usage.ru_maxrss, ended);
    return 0;
}

// The defaults mark a probe that did not finish or exited with a nonzero code. -2 differs from
// every value the probe prints (0, -1 or an error number).
struct LoadPeak {
    qint64 peakBytes = -1;
    int ended = -2;
};

// Starts this executable again with no arguments; main sees kPeakProbe and runs probeLoadPeak
// instead of the tests. It waits at most 120000 ms (two minutes).
LoadPeak measureLoadPeak(const QString& kind, const QString& path)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kPeakProbe, kind + ":" + path);
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), {});
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0)
        return {};
    // The probe prints e.g. "123456 7\n". The first field becomes 123456 * 1024 bytes, and the
    // second is trimmed of its line end to give 7.
    const QStringList out = QString::fromLatin1(probe.readAllStandardOutput()).split(' ');
    return {out.value(0).toLongLong() * 1024, out.value(1).trimmed().toInt()};
}

// A file of at most `size` bytes: `head`, then `pattern` over and over, whole.
void writeRepeated(const QString& path, const QByteArray& head, const QByteArray& pattern, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(head);
    // Builds a block of about 1 MiB so the file is written in large chunks. A pattern longer than
    // 1 MiB is still written once per block.
    const QByteArray block = pattern.repeated(std::max<qsizetype>(1, (1 << 20) / pattern.size()));
    // Worked example: a 50-byte head, the pattern "a," and a 16 MiB size leave 16777166 bytes.
    // That is 15 whole blocks of 1048576 bytes, then 524263 patterns, filling it exactly. A
    // trailing partial pattern would be dropped, so the file never exceeds size.
    qint64 left = size - head.size();
    for (; left >= block.size(); left -= block.size())
        file.write(block);
    file.write(pattern.repeated(qsizetype(left / pattern.size())));
}

// The show of the two_channels.shw fixture, built in a console.
void buildTwoChannelShow(Console& console)
{
    // Fields are set directly rather than through commands, so nothing is marked as loaded. The
    // values must stay in step with two_channels.shw.
    console.showName = QStringLiteral("Two \"quoted\" chans");
    console.patchFile = QStringLiteral("rig.patch");
    console.setChannelLabel(1, "Front");
    console.setChannelLabel(2, "Back");
    console.numSubmasters = 2;
    console.subLabel[0] = "Sub 1";
    console.subCue[0] = 3;
    console.subLabel[1] = "Wash";
    console.subCue[1] = 0.5;
    console.subLevel[1] = 255;
    console.subIndependent[1] = 1;
    console.subLTP[1] = 1;
    CueTable& table = console.cueTable();
    // The reset table holds one empty row. Inserting "2.5" at 2 and then "1" at 1 leaves 1, empty,
    // 2.5, and removing row 2 leaves just the two cues in order. Cells are number, fade, title,
    // then channel 1 and channel 2 levels.
    table.insertRow(2, {"2.5", "2", "", "", "50"});
    table.insertRow(1, {"1", "5", "Open", "100", "0"});
    table.removeRow(2); // the reset's empty row
}

// Windows whose faders window runs the lifecycle, as the real one does.
class FakeWindows : public ConsoleWindows {
public:
    void setFadersCaption(const QString&) override {}
    void buildFadersWindow() override {}
    // Records the column count at the moment the windows appear, so a test can check the table
    // already matched the loaded channel count.
    void showStartupWindows() override { columnsWhenShown = console->cueTable().columnCount(); }
    void applyPlacement(const WindowPlacement&) override {}
    WindowPlacement currentPlacement() const override { return {}; }
    void closeOtherWindows() override {}
    // Both faders window callbacks dereference lifecycle, which must be set after construction
    // because it defaults to null.
    void closeFadersWindow() override { lifecycle->stopConsole(); }
    void openFadersWindow() override { lifecycle->startConsole(); }
    ConsoleLifecycle* lifecycle = nullptr;
    Console* console = nullptr;
    int columnsWhenShown = -1;
};

} // namespace

// Each slot builds its own Rig or console, so no test depends on another's state.
class TestShowFile : public QObject {
    Q_OBJECT
private slots:
    void savedBytesMatchTheFixture()
    {
        Rig rig(2);
        buildTwoChannelShow(rig.console);
        const QByteArray expected = readBytes(fixture("two_channels.shw"));
        QVERIFY(!expected.isEmpty());
        // The formatted bytes alone must equal the fixture, independent of any file writing.
        QCOMPARE(ShowFile::format(rig.console, kDate), expected);

        QTemporaryDir dir;
        const QString path = dir.filePath("saved.shw");
        // currentShow and showChanged are set to values that the save must leave and clear
        // respectively.
        rig.console.currentShow = "elsewhere.shw";
        rig.console.showChanged = true;
        QVERIFY(rig.commands.saveShowFile(path));
        QCOMPARE(readBytes(path), expected);
        QVERIFY(!rig.console.showChanged);
        QCOMPARE(rig.console.currentShow, QString("elsewhere.shw")); // saving never changes it
        // After a save the caption reads "Cue Listing: <show name> saved: <date text>".
        QCOMPARE(rig.console.cueTable().captionText(), "Cue Listing: Two \"quoted\" chans saved: " + kDate);
    }

    void loadsTheFixtureAndSavesItBackByteForByte()
    {
        Rig rig(2);
        // showChanged starts false so that loading asks no "Save changes first?" question and
        // dialogs stays empty.
        rig.console.showChanged = false;
        QVERIFY(rig.commands.loadShow(fixture("two_channels.shw")));
        QCOMPARE(rig.dialogs.messages, QStringList());
        QCOMPARE(rig.console.showName, QString("Two \"quoted\" chans"));
        QCOMPARE(rig.console.showDate, kDate);
        QCOMPARE(rig.console.channelLabel(1), QString("Front"));
        QCOMPARE(rig.console.numSubmasters, 2);
        QCOMPARE(rig.console.subLabel[1], QString("Wash"));
        QCOMPARE(rig.console.subCue[1], 0.5);
        QCOMPARE(rig.console.subLevel[1], 255);
        QCOMPARE(rig.console.subIndependent[1], 1);
        QCOMPARE(rig.console.subLTP[1], 1);
        QCOMPARE(rig.row(1), (QStringList{"1", "5", "Open", "100", "0"}));
        QCOMPARE(rig.row(2), (QStringList{"2.5", "2", "", "", "50"}));
        QCOMPARE(rig.console.currentShow, fixture("two_channels.shw"));
        // The show names "rig.patch" relative to itself, so the loader receives it joined to the
        // fixture folder.
        QCOMPARE(rig.patchLoads, QStringList{QString(LW_FIXTURES_DIR "/rig.patch")});
        // Formatting the loaded console with the same date must give the fixture back, which
        // proves nothing was dropped or normalised.
        QCOMPARE(ShowFile::format(rig.console, kDate), readBytes(fixture("two_channels.shw")));
    }

    // Cue timing lives in the Fade cell: it loads and saves back byte for byte, and a reader that
    // takes the cell's leading number (as the older program does) gets the up time.
    void timedCuesLoadAndSaveBackByteForByte()
    {
        Rig rig(2);
        QVERIFY(rig.commands.loadShow(fixture("timed_cues.shw")));
        QCOMPARE(rig.dialogs.messages, QStringList());
        const QStringList fades{"3/8 d0/4", "0.2 f0.3", "0.2 f0.3 >2", "3/x"};
        const QList<double> leading{3, 0.2, 0.2, 3};
        for (int r = 1; r <= 4; ++r) {
            QCOMPARE(rig.row(r)[1], fades[r - 1]);
            // numericValue takes the leading number of the cell, e.g. "3/8 d0/4" gives 3 and "0.2
            // f0.3 >2" gives 0.2.
            QCOMPARE(values::numericValue(fades[r - 1]), leading[r - 1]);
        }
        QCOMPARE(rig.console.fadeTimeText, fades[1]); // cue 2 waits in Scene B
        QCOMPARE(ShowFile::format(rig.console, kDate), readBytes(fixture("timed_cues.shw")));
    }

    void roundTripKeepsQuotesAndTheCodePage()
    {
        Rig rig(3);
        rig.console.showName = "Caf\u00e9 \u20ac \"Live\"";
        rig.console.setChannelLabel(2, "\"Spot\", left");
        rig.console.cueTable().recordCue("A", "1", "3", "Say \"go\"");
        QTemporaryDir dir;
        const QString path = dir.filePath("quotes.shw");
        QVERIFY(rig.commands.saveShowFile(path));
        // The name is written in the Windows-1252 code page (é as 0xE9, € as 0x80), and each
        // embedded quote is doubled inside the quoted field.
        QVERIFY(readBytes(path).contains("\"Caf\xe9 \x80 \"\"Live\"\"\""));

        Rig back(3);
        QVERIFY(back.commands.loadShow(path));
        QCOMPARE(back.console.showName, rig.console.showName);
        QCOMPARE(back.console.channelLabel(2), QString("\"Spot\", left"));
        QCOMPARE(back.row(1), rig.row(1));
        // The reloaded show must format to the exact bytes that were saved, quotes and code page
        // included.
        QCOMPARE(ShowFile::format(back.console, kDate), readBytes(path));
    }

    void loadSortsCuesAndFillsScenesAndSubmasters()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("order.shw");
        // The file declares one channel and two submasters. Its cues are out of order: 10, 2, 1.
        writeBytes(path, "\"Lanternworks Version 2.0\"\r\n\"Order\",\"d\",1,2,\"\"\r\n\"<CHANNEL_LABELS>\"\r\n\"A\"\r\n"
                         "\"<SUBMASTERS>\"\r\n\"S1\",2,0,0,0\r\n\"S2\",9,0,0,0\r\n\"<CUES>\"\r\n"
                         "\"10\",\"1\",\"10\",\"Ten\"\r\n\"2\",\"4\",\"20\",\"Two\"\r\n\"1\",\"3\",\"30\",\"One\"\r\n");
        Rig rig(2);
        // A submaster level set before the load; it should survive because S2's cue is absent.
        rig.console.subChannelLevel(0, 1) = 42;
        QVERIFY(rig.commands.loadShow(path));
        // The sort is numeric, since a text sort would put "10" before "2".
        QCOMPARE(rig.cueNumbers(), (QStringList{"1", "2", "10"}));
        QCOMPARE(rig.console.sceneCueA, QString("1"));
        QCOMPARE(rig.console.sceneCueB, QString("2"));
        // 70 and 80 equal 100 minus the scene cues' channel 1 levels, 30 and 20.
        QCOMPARE(rig.console.faderPosition(0), 70);
        QCOMPARE(rig.console.faderPosition(2), 80);
        // The fade time is cue 2's fade, the cue placed in Scene B.
        QCOMPARE(rig.console.fadeTimeText, QString("4"));
        // S1 takes cue 2's channel 1 level, 20.
        QCOMPARE(int(rig.console.subChannelLevel(0, 0)), 20);
        QCOMPARE(int(rig.console.subChannelLevel(0, 1)), 42); // cue 9 is not in the show
        QCOMPARE(rig.row(1).mid(3), (QStringList{"30", ""}));   // channel 2 is not in the show
        // A channel the file does not cover gets its number as label, while its level cell stays
        // empty.
        QCOMPARE(rig.console.channelLabel(2), QString("2"));
        QVERIFY(rig.patchLoads.isEmpty());
        // The caption uses the file's own date text "d", not the rig's date.
        QCOMPARE(rig.console.cueTable().captionText(), QString("Cue Listing: Order saved: d"));
    }

    void scenesFollowTheNumberOfCues_data()
    {
        QTest::addColumn<QByteArray>("cues");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("sceneA");
        QTest::addColumn<QString>("sceneB");
        // With one cue only Scene A is set; Scene B keeps its old text. With none, both keep
        // theirs and the table holds only its empty row.
        QTest::newRow("one cue") << QByteArray("\"4\",\"2\",\"50\",\"\"\r\n") << QStringList{"4"} << "4" << "old B";
        QTest::newRow("no cue") << QByteArray() << QStringList{""} << "old A" << "old B";
    }
    void scenesFollowTheNumberOfCues()
    {
        QFETCH(QByteArray, cues);
        QFETCH(QStringList, numbers);
        QFETCH(QString, sceneA);
        QFETCH(QString, sceneB);
        QTemporaryDir dir;
        const QString path = dir.filePath("few.shw");
        writeBytes(path, "\"Lanternworks Version 1.0\"\r\n\"Few\",\"d\",1,0,\"\"\r\n\"<CHANNEL_LABELS>\"\r\n\"A\"\r\n"
                         "\"<SUBMASTERS>\"\r\n\"<CUES>\"\r\n" + cues);
        Rig rig(1);
        rig.console.sceneCueA = "old A";
        rig.console.sceneCueB = "old B";
        QVERIFY(rig.commands.loadShow(path));
        QCOMPARE(rig.cueNumbers(), numbers);
        QCOMPARE(rig.console.sceneCueA, sceneA);
        QCOMPARE(rig.console.sceneCueB, sceneB);
    }

    void readsTheOlderFormat()
    {
        Rig rig(4);
        // The older format carries no patch name, so the console's own "keep.patch" is what gets
        // loaded, joined to the show's folder.
        rig.console.patchFile = "keep.patch";
        rig.console.setChannelLabel(3, "Three");
        QVERIFY(rig.commands.loadShow(fixture("older_format.shw")));
        QCOMPARE(rig.console.showName, QString("Old Show"));
        QCOMPARE(rig.console.showDate, QString("3/4/99 9:15:00"));
        QCOMPARE(rig.console.channelLabel(2), QString("L2"));
        // Labels beyond those in the file keep their values.
        QCOMPARE(rig.console.channelLabel(3), QString("Three"));
        QCOMPARE(rig.console.numSubmasters, 16);
        // Four channels give seven columns. Levels the file lacks, such as channels 3 and 4 here,
        // stay empty.
        QCOMPARE(rig.row(1), (QStringList{"1", "0", "First", "100", "", "", ""}));
        QCOMPARE(rig.row(2), (QStringList{"2", "3", "Second", "10", "20", "", ""}));
        QCOMPARE(rig.console.sceneNameB, QString("Second"));
        QCOMPARE(rig.patchLoads, QStringList{QString(LW_FIXTURES_DIR "/keep.patch")});

        QTemporaryDir dir; // an older show without cues is a show, not a broken file
        // Only a name, a date, a channel count and one label line are present.
        writeBytes(dir.filePath("bare.shw"), "\"Bare\",\"d\",1\r\n\"L\"\r\n");
        QVERIFY(rig.commands.loadShow(dir.filePath("bare.shw")));
        QCOMPARE(rig.cueNumbers(), QStringList{""});
    }

    void refusesAShowThatNeedsMoreChannelsAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("big.shw");
        // The header asks for 24 channels and the rig has 16, so the load is refused before the
        // body is read.
        writeBytes(path, "\"Lanternworks Version 1.0\"\r\n\"Big\",\"d\",24,40,\"big.patch\"\r\n\"<CHANNEL_LABELS>\"\r\n");
        Rig rig(16);
        buildTwoChannelShow(rig.console);
        const QByteArray before = ShowFile::format(rig.console, kDate);
        rig.console.currentShow = "old.shw";
        QVERIFY(!rig.commands.loadShow(path));
        // The message has two spaces before the count; the tests compare the text exactly.
        QCOMPARE(rig.dialogs.messages,
                 QStringList{"Can't load this show, it requires  24 fader channels (see Menu Settings)"});
        QCOMPARE(ShowFile::format(rig.console, kDate), before); // submaster count and patch file too
        QCOMPARE(rig.console.currentShow, QString("old.shw"));
        QVERIFY(rig.patchLoads.isEmpty());
    }

    void failuresShowTheLoadMessage_data()
    {
        // The sentinel "missing" tells the test not to write a file.
        QTest::addColumn<QByteArray>("content"); // "missing": no file at all
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("keptCues");
        // Each error text is the number followed at once by its words, after a leading space, e.g.
        // " 62Input past end of file".
        const QByteArray head = "\"Lanternworks Version 1.0\"\r\n";
        const QByteArray labels = "\"<CHANNEL_LABELS>\"\r\n\"A\",\"B\"\r\n\"<SUBMASTERS>\"\r\n";
        QTest::newRow("missing file") << QByteArray("missing") << " 53File not found" << QStringList{"old"};
        QTest::newRow("empty file") << QByteArray() << " 62Input past end of file" << QStringList{"old"};
        QTest::newRow("truncated header") << head + "\"S\",\"d\",2" << " 62Input past end of file"
                                          << QStringList{"old"};
        QTest::newRow("count not a number") << head + "\"S\",\"d\",two,0,\"\"\r\n" << " 13Type mismatch"
                                            << QStringList{"old"};
        // 70000, -2, 400 submasters and a level of 99999 are each reported as Overflow.
        QTest::newRow("channel count too big") << head + "\"S\",\"d\",70000,0,\"\"\r\n" << " 6Overflow"
                                               << QStringList{"old"};
        QTest::newRow("negative channel count") << head + "\"S\",\"d\",-2,0,\"\"\r\n" << " 6Overflow"
                                                << QStringList{"old"};
        QTest::newRow("submaster count above the store") << head + "\"S\",\"d\",2,400,\"\"\r\n" << " 6Overflow"
                                                         << QStringList{"old"};
        QTest::newRow("submaster level too big")
            << head + "\"S\",\"d\",2,1,\"\"\r\n" + labels + "\"S1\",1,99999,0,0\r\n" << " 6Overflow" << QStringList{"old"};
        QTest::newRow("independent flag not a number")
            << head + "\"S\",\"d\",2,1,\"\"\r\n" + labels + "\"S1\",1,0,yes,0\r\n" << " 13Type mismatch"
            << QStringList{"old"};
        // The first cue line is whole but the second stops mid-field, so the load ends past the
        // end of the file even though one cue could have been read.
        QTest::newRow("cue cut off") << head + "\"S\",\"d\",2,0,\"\"\r\n" + labels +
                                            "\"<CUES>\"\r\n\"1\",\"2\",\"10\",\"20\",\"T\"\r\n\"2\",\"2\",\"10\""
                                     << " 62Input past end of file" << QStringList{"old"};
    }
    void failuresShowTheLoadMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QStringList, keptCues);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.shw");
        if (content != "missing")
            writeBytes(path, content);
        Rig rig(2);
        // Inserting "old" and removing the reset's empty row leaves a table of exactly {"old"}.
        rig.console.cueTable().insertRow(1, {"old"});
        rig.console.cueTable().removeRow(2);
        rig.console.currentShow = "old.shw";
        // showChanged set true makes the load ask "Save changes first?" first; the single scripted
        // false answers No.
        rig.console.showChanged = true;
        rig.dialogs.yesNoAnswers = {false};
        QVERIFY(!rig.commands.loadShow(path));
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
        // The full message is "Can't load show file: <path> Error: " followed by the error text.
        QCOMPARE(rig.dialogs.messages, QStringList{"Can't load show file: " + path + " Error: " + error});
        QCOMPARE(rig.cueNumbers(), keptCues);
        QCOMPARE(rig.console.currentShow, QString("old.shw"));
        // The load happens after the question, so a failed load must leave currentShow,
        // showChanged and the cues as they were.
        QVERIFY(rig.console.showChanged);
        QVERIFY(rig.patchLoads.isEmpty());
    }

    // Random bytes are read as fields like any text: such a file fails with the load message and
    // leaves the show in use alone, or (when its fields happen to line up) loads as a show that
    // saves and loads back the same. Never a crash or a hang.
    void binaryGarbageFailsCleanlyOrLoads()
    {
        QTemporaryDir dir;
        // The fixed seed makes the 40 files identical on every run, so any failure can be
        // reproduced.
        std::mt19937 random(7);
        int failures = 0;
        for (int round = 0; round < 40; ++round) {
            QByteArray garbage(4096, Qt::Uninitialized);
            for (char& byte : garbage)
                byte = char(random() & 0xFF);
            if (round % 2) // a valid header in front of the garbage
                garbage.prepend("\"Lanternworks Version 1.0\"\r\n\"G\",\"d\",2,3,\"\"\r\n");
            const QString path = dir.filePath(QStringLiteral("garbage%1.shw").arg(round));
            writeBytes(path, garbage);
            Rig rig(2);
            buildTwoChannelShow(rig.console);
            const QByteArray before = ShowFile::format(rig.console, kDate);
            if (!rig.commands.loadShow(path)) {
                ++failures;
                QCOMPARE(rig.dialogs.messages.size(), 1);
                QVERIFY2(rig.dialogs.messages[0].startsWith("Can't load show file: " + path + " Error: "),
                         qPrintable(rig.dialogs.messages[0]));
                // A failed load must leave the formatted show byte for byte as before.
                QCOMPARE(ShowFile::format(rig.console, kDate), before);
                continue;
            }
            // A file that loaded must save, and loading that save must give the same formatted
            // show.
            const QString again = dir.filePath(QStringLiteral("again%1.shw").arg(round));
            QVERIFY(rig.commands.saveShowFile(again));
            Rig back(2);
            QVERIFY(back.commands.loadShow(again));
            QCOMPARE(ShowFile::format(back.console, kDate), ShowFile::format(rig.console, kDate));
        }
        // More than half of the 40 rounds must fail; this guards against a parser that accepts
        // almost anything.
        QVERIFY(failures > 20);
    }

    // Submaster levels and flags load, mix and save exactly as the file holds them. Channel 1 is
    // lit by Scene A, so only a take-over changes it; channel 2 is dark in the scenes and shows the
    // submaster's own level. The submaster's cue 2 holds channel 1 at 100 % and channel 2 at 50 %.
    void storedSubmasterValuesLoadMixAndSaveAsRead_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("independent");
        QTest::addColumn<int>("ltp");
        QTest::addColumn<int>("slot1");
        QTest::addColumn<int>("slot2");
        // Slot 2 is cue 2's 50 % of the level. For example, 300 gives 150, 128 gives 64, and 7
        // gives 3 after truncating 3.5. Slot 1 is 255 from Scene A unless the submaster takes
        // over.
        QTest::newRow("level 300 mixes as 300") << 300 << 0 << 0 << 255 << 150;
        QTest::newRow("level 300 taking over, held per slot") << 300 << 1 << -1 << 255 << 150;
        QTest::newRow("level -5 adds nothing") << -5 << 0 << 0 << 255 << 0;
        QTest::newRow("level -5 taking over darkens") << -5 << 1 << 0 << 0 << 0;
        QTest::newRow("independent -1 does not take over") << 128 << -1 << 0 << 255 << 64;
        QTest::newRow("independent 2 does not take over") << 128 << 2 << 2 << 255 << 64;
        QTest::newRow("independent 1 takes over") << 128 << 1 << 1 << 128 << 64;
        QTest::newRow("level 7, flags 7") << 7 << 7 << 7 << 255 << 3;
    }
    void storedSubmasterValuesLoadMixAndSaveAsRead()
    {
        QFETCH(int, level);
        QFETCH(int, independent);
        QFETCH(int, ltp);
        QFETCH(int, slot1);
        QFETCH(int, slot2);
        // One submaster on cue 2. Its level, independent flag and LTP flag come from the data row
        // and are written as plain numbers.
        const QByteArray bytes = "\"Lanternworks Version 1.0\"\r\n\"Raw\",\"d\",2,1,\"\"\r\n\"<CHANNEL_LABELS>\"\r\n"
                                 "\"1\",\"2\"\r\n\"<SUBMASTERS>\"\r\n\"Sub 1\",2," +
                                 QByteArray::number(level) + "," + QByteArray::number(independent) + "," +
                                 QByteArray::number(ltp) +
                                 "\r\n\"<CUES>\"\r\n\"1\",\"0\",\"100\",\"0\",\"Scene\"\r\n"
                                 "\"2\",\"0\",\"100\",\"50\",\"Sub cue\"\r\n";
        Rig rig(2);
        rig.loadBytes(bytes);
        QCOMPARE(rig.console.subLevel[0], level);
        QCOMPARE(rig.console.subIndependent[0], independent);
        QCOMPARE(rig.console.subLTP[0], ltp);

        // Levels are only recomputed on demand here, so the mix must be run before dmxOut is read.
        rig.console.updateLevels();
        QCOMPARE(int(rig.console.dmxOut[1]), slot1);
        QCOMPARE(int(rig.console.dmxOut[2]), slot2);

        // Formatting with "d" must give back the exact input, including out-of-range levels and
        // flags.
        QCOMPARE(ShowFile::format(rig.console, "d"), bytes);
    }

    // Any byte below 32, and 127, inside a name, label or title is part of the text: the show
    // loads and saves back byte for byte.
    void controlCharactersLoadAndSaveBackByteForByte_data()
    {
        QTest::addColumn<int>("byte");
        // Tab (9), line feed (10) and carriage return (13) are included, so a line end inside a
        // quoted field must not end the record.
        for (const int byte : {0, 1, 7, 9, 10, 13, 26, 27, 31, 127})
            QTest::newRow(qPrintable(QStringLiteral("byte %1").arg(byte))) << byte;
    }
    void controlCharactersLoadAndSaveBackByteForByte()
    {
        QFETCH(int, byte);
        // The character is placed at the start, in the middle and at the end of fields, and
        // doubled in the title.
        const QByteArray c(1, char(byte));
        const QByteArray bytes = "\"Lanternworks Version 1.0\"\r\n\"Show" + c + "\",\"d\",2,1,\"\"\r\n"
                                 "\"<CHANNEL_LABELS>\"\r\n\"" + c + "Front\",\"Back" + c + "\"\r\n"
                                 "\"<SUBMASTERS>\"\r\n\"Sub" + c + "1\",1,255,0,0\r\n\"<CUES>\"\r\n"
                                 "\"1\",\"2\",\"50\",\"0\",\"Title " + c + c + "\"\r\n";
        Rig rig(2);
        rig.loadBytes(bytes);
        // Bytes below 128 map to the same code point, so each expected text holds the character
        // itself.
        const QString ch = QString(QChar(char16_t(byte)));
        QCOMPARE(rig.console.showName, "Show" + ch);
        QCOMPARE(rig.console.channelLabel(1), ch + "Front");
        QCOMPARE(rig.console.subLabel[0], "Sub" + ch + "1");
        QCOMPARE(rig.row(1), (QStringList{"1", "2", "Title " + ch + ch, "50", "0"}));
        rig.console.updateLevels();
        // Cue 1 holds channel 1 at 50 %, and 50 % of 255 truncates to 127.
        QCOMPARE(int(rig.console.dmxOut[1]), 127);

        const QString saved = rig.folder.filePath("saved.shw");
        // The save uses date "d" so the header matches the input bytes.
        rig.commands.setDateText([] { return QStringLiteral("d"); });
        QVERIFY(rig.commands.saveShowFile(saved));
        QCOMPARE(readBytes(saved), bytes);
    }

    // A show file cut short at any byte either fails, leaving the show in use exactly as it was
    // (labels, submasters, cues, scenes, names, caption, current file), or loads the part that is
    // whole. After a failure, saving writes the old show.
    void aLoadCutShortAnywhereNeverChangesTheShowInUse()
    {
        // The example show is over 1000 bytes, so every cut point from 0 to its end is tried.
        const QByteArray whole = readBytes(QStringLiteral(LW_EXAMPLES_DIR "/default.shw"));
        QVERIFY(whole.size() > 1000);
        QTemporaryDir dir;
        const QString oldPath = dir.filePath("old.shw");
        // The show in use comes from a copy of two_channels.shw, so its bytes differ from every
        // prefix of the example.
        QVERIFY(QFile::copy(fixture("two_channels.shw"), oldPath));
        // The show in use: loaded from its file, then changed by hand.
        const auto showInUse = [&oldPath] {
            auto rig = std::make_unique<Rig>(16);
            rig->commands.loadShow(oldPath);
            rig->console.moveFader(3, 40);
            rig->console.setChannelLabel(9, "Nine");
            rig->console.showChanged = true;
            rig->patchLoads.clear();
            return rig;
        };
        // The snapshot takes the formatted show as hex along with the file, date, caption, status,
        // scenes, fade time, changed flag, every fader and a 16-by-4 block of submaster channel
        // levels. Any change to them after a failed load shows up as a difference.
        const auto snapshot = [](const Console& c) {
            QStringList state{QString::fromLatin1(ShowFile::format(c, kDate).toHex()),
                              c.currentShow,
                              c.showDate,
                              c.cueTable().captionText(),
                              c.cueTable().statusText(),
                              c.sceneCueA + "|" + c.sceneCueB + "|" + c.sceneNameA + "|" + c.sceneNameB,
                              c.fadeTimeText,
                              QString::number(c.showChanged)};
            for (int f = 0; f < c.faderCount(); ++f)
                state << QString::number(c.faderPosition(f));
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 16; ++i)
                    state << QString::number(c.subChannelLevel(i, j));
            return state;
        };
        auto rig = showInUse();
        const QStringList before = snapshot(rig->console);
        const QByteArray oldShowBytes = ShowFile::format(rig->console, kDate);

        int failures = 0;
        const QString cutPath = dir.filePath("cut.shw");
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            QFile::remove(cutPath);
            writeBytes(cutPath, whole.left(cut));
            // The same rig stays in use across failed rounds, so earlier dialogs are cleared and
            // each round's count is exact.
            rig->dialogs.questions.clear();
            rig->dialogs.messages.clear();
            if (rig->commands.loadShow(cutPath)) {
                // A load that succeeded changed the show, so a fresh show in use replaces it. It
                // formats to the same bytes, so before and oldShowBytes still hold.
                rig = showInUse(); // the cut fell where the file reads as a smaller show
                continue;
            }
            ++failures;
            QCOMPARE(rig->dialogs.questions, QStringList{"Save changes first?"}); // answered No
            QCOMPARE(rig->dialogs.messages.size(), 1);
            QVERIFY2(rig->dialogs.messages.last().startsWith("Can't load show file: " + cutPath + " Error: "),
                     qPrintable(rig->dialogs.messages.last()));
            QVERIFY2(snapshot(rig->console) == before, qPrintable(QStringLiteral("cut at byte %1").arg(cut)));
            QVERIFY(rig->patchLoads.isEmpty());
        }
        // Most cut points must fail; a cut that loads has to fall where the prefix still reads as
        // a shorter show.
        QVERIFY(failures > whole.size() / 2);

        const QString saved = dir.filePath("saved.shw");
        QVERIFY(rig->commands.saveShowFile(saved));
        // Saving after all the failed loads must write the show in use, not anything left from a
        // partial read.
        QCOMPARE(readBytes(saved), oldShowBytes);
    }

    // A file far larger than any show, or a device that never ends, is refused with the load
    // message after reading no more than the limit; nothing in the console changes.
    void oversizedFilesAndEndlessDevicesAreRefused()
    {
        QTemporaryDir dir;
        const QString sparse = dir.filePath("huge.shw");
        // A sparse file one byte over the limit takes no disk space. /dev/zero never reaches an
        // end of file.
        writeSparseFile(sparse, file_store::kMaxFileBytes + 1);
        for (const QString& path : {sparse, QStringLiteral("/dev/zero")}) {
            Rig rig(2);
            rig.console.cueTable().insertRow(1, {"old"});
            rig.console.cueTable().removeRow(2);
            rig.console.showName = "kept";
            QVERIFY(!rig.commands.loadShow(path));
            // Both cases end with error 7, Out of memory, once the limit is reached.
            QCOMPARE(rig.dialogs.messages, QStringList{"Can't load show file: " + path + " Error:  7Out of memory"});
            QCOMPARE(rig.cueNumbers(), QStringList{"old"});
            QCOMPARE(rig.console.showName, QString("kept"));
        }
    }

    // Hostile files within the size limit: millions of empty fields (each a cell of the cue table or a
    // row of the patch listing), one field as long as the file, short texts by the million. Each is
    // read within bounded memory or refused as out of memory: the peak of the load, measured in a
    // process of its own, stays under eight times the file's size plus 64 MB.
    void hostileFilesTakeBoundedMemory_data()
    {
        // This header form puts version, name, date, channel count, submaster count and patch name
        // on one line.
        const QByteArray current = "\"Lanternworks Version 1.6\",\"Hostile\",\"1/2/24\",512,0,\"\"\r\n";
        const QByteArray noChannels = "\"Lanternworks Version 1.6\",\"Hostile\",\"1/2/24\",0,0,\"\"\r\n";
        const QByteArray patchHead = "\"Hostile\",\"1/2/24\"\r\n";
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("ended"); // 0: loaded, else the error number
        // The bound is 8 times the file's size plus 64 MB; for the 64 MB row it is 576 MB.
        constexpr qint64 MB = 1024 * 1024;
        QTest::newRow("64 MB of empty fields, 512 channels")
            << "show" << current << QByteArray(",") << 64 * MB << 7;
        QTest::newRow("empty fields, no channels") << "show" << noChannels << QByteArray(",") << 16 * MB << 7;
        QTest::newRow("short texts") << "show" << current << QByteArray("a,") << 16 * MB << 7;
        // One cue line holds a number, a fade, 512 empty quoted levels and a title, which fits the
        // 512 channels. Repeated lines load, so the expected outcome is 0.
        const QByteArray emptyCue = "\"1\",\"5\"," + QByteArray("\"\",").repeated(512) + "\"Title\"\r\n";
        // Provides 512 empty labels, an empty submaster block and the cue block heading, so the
        // repeated cues are read as cues.
        const QByteArray blocks = "\"<CHANNEL_LABELS>\"\r\n" + QByteArray("\"\",").repeated(511) +
                                  "\"\"\r\n\"<SUBMASTERS>\"\r\n\"<CUES>\"\r\n";
        QTest::newRow("cues of empty quoted levels")
            << "show" << current + blocks << emptyCue << 16 * MB << 0;
        // 16 MB of "x" with no line end runs past the end of the file, error 62.
        QTest::newRow("one line, one field") << "show" << current << QByteArray("x") << 16 * MB << 62;
        QTest::newRow("patch of empty fields") << "patch" << patchHead << QByteArray(",") << 16 * MB << 7;
        QTest::newRow("patch of short texts") << "patch" << patchHead << QByteArray("\"1\",") << 16 * MB << 7;
    }
    void hostileFilesTakeBoundedMemory()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, pattern);
        QFETCH(qint64, size);
        QFETCH(int, ended);
        QTemporaryDir dir;
        // The extension follows the kind, e.g. "hostile.show" or "hostile.patch".
        const QString path = dir.filePath("hostile." + kind);
        writeRepeated(path, head, pattern, size);
        const LoadPeak load = measureLoadPeak(kind, path);
        // The outcome is checked even under the sanitizer; only the peak comparison is skipped
        // there.
        QCOMPARE(load.ended, ended);
#ifdef LW_PEAK_UNMEASURABLE
        return;
#endif
        // Uses the written size, which can be below the requested size because writeRepeated drops
        // a partial pattern.
        const qint64 bound = 8 * QFileInfo(path).size() + 64 * 1024 * 1024;
        QVERIFY2(load.peakBytes > 0 && load.peakBytes < bound,
                 qPrintable(QString("peak %1 MB, bound %2 MB").arg(load.peakBytes >> 20).arg(bound >> 20)));
        qInfo("%s: peak %lld MB of %lld MB allowed", QTest::currentDataTag(), load.peakBytes >> 20,
              bound >> 20);
    }

    // A count in the header larger than the console can hold is refused before the body is read.
    void hugeCountsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // 32767 channels are read as a count and refused with the channel message. 30000
        // submasters, and a 20-digit count in the older headerless form, are reported as Overflow.
        QTest::newRow("channels")
            << QByteArray("\"Lanternworks Version 1.6\",\"x\",\"d\",32767,0,\"\"\r\n")
            << "Can't load this show, it requires  32767 fader channels (see Menu Settings)";
        QTest::newRow("submasters") << QByteArray("\"Lanternworks Version 1.6\",\"x\",\"d\",2,30000,\"\"\r\n")
                                    << "Can't load show file: %1 Error:  6Overflow";
        QTest::newRow("channels beyond an Integer")
            << QByteArray("x,d,99999999999999999999\r\n") << "Can't load show file: %1 Error:  6Overflow";
    }
    void hugeCountsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Rig rig(16);
        const QString path = rig.folder.filePath("count.shw");
        writeBytes(path, bytes);
        QVERIFY(!rig.commands.loadShow(path));
        // Messages holding %1 receive the file's path.
        QCOMPARE(rig.dialogs.messages, QStringList{message.contains("%1") ? message.arg(path) : message});
    }

    void aGrownChannelCountSavesEmptyLevelsAndNumberedLabels()
    {
        Rig rig(2);
        buildTwoChannelShow(rig.console);
        rig.console.setNumChannels(4);
        const QList<QByteArray> lines = ShowFile::format(rig.console, kDate).split('\n');
        QCOMPARE(lines[1], QByteArray("\"Two \"\"quoted\"\" chans\",\"1/2/24 10:00:00\",4,2,\"rig.patch\"\r"));
        // Channels 3 and 4 have no label, so they are written as their numbers.
        QCOMPARE(lines[3], QByteArray("\"Front\",\"Back\",\"3\",\"4\"\r"));
        // In the file levels come before the title. The new channels' levels are written as empty
        // quoted fields.
        QCOMPARE(lines[8], QByteArray("\"1\",\"5\",\"100\",\"0\",\"\",\"\",\"Open\"\r"));

        rig.console.setNumChannels(1); // a smaller count writes the first channels only
        QCOMPARE(ShowFile::format(rig.console, kDate).split('\n')[8], QByteArray("\"1\",\"5\",\"100\",\"Open\"\r"));
    }

    // "Save changes first?" is asked once, before the file dialog: No opens the chosen show, Cancel
    // ends the Open, and so does a Yes whose Save did not happen (its dialog cancelled).
    void openShowAsksOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        // Answers are stored as int because the data table holds plain columns.
        QTest::newRow("No") << int(DialogService::Answer::No) << true;
        QTest::newRow("Cancel") << int(DialogService::Answer::Cancel) << false;
        // With Yes the Save's file dialog opens but has no scripted answer, so it is cancelled and
        // the Open ends.
        QTest::newRow("Yes, Save cancelled") << int(DialogService::Answer::Yes) << false;
    }
    void openShowAsksOnce()
    {
        QFETCH(int, answer);
        QFETCH(bool, opened);
        Rig rig(2);
        rig.console.showName = "Mine";
        rig.console.cueTable().recordCue("A", "7", "", "");
        rig.dialogs.yesNoCancelAnswers = {DialogService::Answer(answer)};
        if (opened)
            rig.dialogs.fileAnswers = {fixture("two_channels.shw")};
        rig.commands.openShow();
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
        // A filter list is shown whenever a file dialog opens, either the Open's or the Save's
        // after Yes.
        QCOMPARE(rig.dialogs.fileFilters, opened || answer == int(DialogService::Answer::Yes)
                                              ? QStringList{"Show Files (*.shw)|*.shw|All Files (*.*)|*.*"}
                                              : QStringList{});
        // Only the Yes path shows the save dialog, which proposes a file name.
        QCOMPARE(rig.dialogs.fileProposals.size(), answer == int(DialogService::Answer::Yes) ? 1 : 0);
        QCOMPARE(rig.console.showName, opened ? QString("Two \"quoted\" chans") : QString("Mine"));
        QCOMPARE(bool(rig.console.showChanged), !opened);
        if (!opened)
            QCOMPARE(rig.cueNumbers(), (QStringList{"", "7"}));
    }

    void openShowWithYesSavesAndDoesNotAskAgain()
    {
        QTemporaryDir dir;
        const QString savePath = dir.filePath("mine.shw");
        Rig rig(2);
        rig.console.showName = "Mine";
        rig.console.currentShow = "mine-before.shw";
        rig.console.cueTable().recordCue("A", "1", "", "");
        rig.dialogs.yesNoCancelAnswers = {DialogService::Answer::Yes};
        // The first file answer goes to the Save and the second to the Open.
        rig.dialogs.fileAnswers = {savePath, fixture("two_channels.shw")};
        rig.commands.openShow();
        QCOMPARE(rig.dialogs.questions, QStringList{"Save changes first?"});
        // The Save proposes the current show's file name.
        QCOMPARE(rig.dialogs.fileProposals, QStringList{"mine-before.shw"});
        // The saved file is the current form, starting with the version line and then the show
        // name.
        QVERIFY(readBytes(savePath).startsWith("\"Lanternworks Version 1.0\"\r\n\"Mine\""));
        QCOMPARE(rig.console.showName, QString("Two \"quoted\" chans"));
    }

    void cancelledFileDialogsCancelTheCommand()
    {
        QTemporaryDir dir;
        Rig rig(2);
        rig.console.showName = "Kept";
        rig.console.currentShow = dir.filePath("kept.shw");
        rig.console.cueTable().recordCue("A", "1", "", "");
        rig.commands.openShow(); // No to the question, then cancel
        // No scripted answers are given, so the question and the file dialog both come back empty.
        QCOMPARE(rig.cueNumbers(), (QStringList{"", "1"})); // a fresh table keeps its empty row
        QCOMPARE(rig.console.showName, QString("Kept"));
        QCOMPARE(rig.dialogs.messages, QStringList());

        rig.commands.saveShow(); // cancel
        QVERIFY(rig.console.showChanged);
        // A cancelled Save writes nothing, neither at currentShow nor anywhere in the folder.
        QVERIFY(!QFile::exists(rig.console.currentShow));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    void saveShowAsksForANameAndProposesIt()
    {
        QTemporaryDir dir;
        Rig rig(1);
        // An empty currentShow makes the Save prompt for a show name first, with an empty
        // proposal.
        rig.console.currentShow.clear();
        rig.console.showChanged = true;
        rig.dialogs.promptAnswers = {"New Show"};
        rig.dialogs.fileAnswers = {dir.filePath("new.shw")};
        QSignalSpy texts(&rig.console.cueTable(), &CueTable::textsChanged);
        rig.commands.saveShow();
        QCOMPARE(rig.dialogs.prompts, QStringList{"Name of Show:"});
        QCOMPARE(rig.dialogs.promptTitles, QStringList{"Show Name"});
        QCOMPARE(rig.dialogs.promptProposals, QStringList{""});
        // The typed name is proposed as the file name, with extension "shw".
        QCOMPARE(rig.dialogs.fileProposals, QStringList{"New Show"});
        QCOMPARE(rig.dialogs.fileExtensions, QStringList{"shw"});
        QVERIFY(QFile::exists(dir.filePath("new.shw")));
        QVERIFY(!rig.console.showChanged);
        // The save's caption update emits textsChanged at least once.
        QVERIFY(texts.count() >= 1);
        // A new show saved under a name is the show the next start opens.
        QCOMPARE(rig.console.currentShow, dir.filePath("new.shw"));
    }

    void aFailedSaveIsReportedAndKeepsTheShowChanged_data()
    {
        QTest::addColumn<QString>("target"); // relative to a temporary folder
        // Each target makes opening the file for writing fail: a folder that does not exist, or a
        // directory at the path.
        QTest::newRow("missing folder") << "no/such/folder/show.shw";
        QTest::newRow("a folder in the way") << "folder";
    }
    void aFailedSaveIsReportedAndKeepsTheShowChanged()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("folder");
        const QString path = dir.filePath(target);
        Rig rig(1);
        rig.console.showName = "S";
        rig.console.showChanged = true;
        rig.dialogs.fileAnswers = {path};
        rig.commands.saveShow();
        QCOMPARE(rig.dialogs.messages.size(), 1);
        const QString prefix = "Can't save show file: " + path + " Error: ";
        QVERIFY2(rig.dialogs.messages[0].startsWith(prefix), qPrintable(rig.dialogs.messages[0]));
        QVERIFY(rig.dialogs.messages[0].size() > prefix.size()); // the reason is named
        QVERIFY(rig.console.showChanged);
        // A failed save leaves the caption empty and showChanged set.
        QCOMPARE(rig.console.cueTable().captionText(), QString());
    }

    void nameOfShowTakesTheAnswerEvenEmpty()
    {
        Rig rig(1);
        rig.console.showName = "Before";
        rig.dialogs.promptAnswers = {"After"};
        rig.commands.nameOfShow();
        QCOMPARE(rig.dialogs.promptProposals, QStringList{"Before"});
        QCOMPARE(rig.console.showName, QString("After"));
        // With no scripted answer the prompt is cancelled, and the name still becomes the empty
        // answer.
        rig.commands.nameOfShow(); // cancelled
        QCOMPARE(rig.console.showName, QString());
        QVERIFY(!rig.console.showChanged);
    }

    void patchPathsResolveAgainstTheShowsFolder()
    {
        QTemporaryDir dir;
        // The patch beside the show only needs to exist; its contents are never read.
        writeBytes(dir.filePath("beside.patch"), "x");
        const QString show = dir.filePath("s.shw");
        QCOMPARE(ShowCommands::patchPathFor(show, "beside.patch"), dir.filePath("beside.patch"));
        QCOMPARE(ShowCommands::patchPathFor(show, "/abs/p.patch"), QString("/abs/p.patch"));
        // A show path with no folder leaves the relative patch name unchanged.
        QCOMPARE(ShowCommands::patchPathFor("s.shw", "p.patch"), QString("p.patch"));
    }

    void aPatchFoundBesideTheShowKeepsTheNameTheShowGaveIt()
    {
        QTemporaryDir dir;
        const QString show = dir.filePath("s.shw");
        QVERIFY(QFile::copy(fixture("two_channels.shw"), show)); // names "rig.patch"
        Rig rig(2);
        // A real patch is written beside the show under the name the show uses.
        SoftPatch patch(rig.console, rig.dialogs);
        QVERIFY(patch.savePatchFile(dir.filePath("rig.patch")));
        // Clearing patchFile ensures that any name present after loading came from the show.
        rig.console.patchFile.clear();
        // The loader now performs a real patch load rather than recording the path.
        rig.commands.setPatchLoader([&](const QString& path) { patch.loadPatch(path); });

        QVERIFY(rig.commands.loadShow(show));
        QCOMPARE(rig.dialogs.messages, QStringList());
        // Saved again, the show still names its patch as it did, so the folder can move.
        QCOMPARE(rig.console.patchFile, QString("rig.patch"));
        QCOMPARE(ShowFile::format(rig.console, kDate), readBytes(fixture("two_channels.shw")));
    }

    void theDemoShowLoadsWithItsPatch()
    {
        // The demo show and patch are in the examples folder, reached from the fixtures folder.
        const QString examples = QStringLiteral(LW_FIXTURES_DIR "/../../examples");
        const QString show = examples + "/default.shw";
        Rig rig(16);
        rig.commands.setDateText([] { return QStringLiteral("1/10/25 7:30:00 PM"); });
        QVERIFY(rig.commands.loadShow(show));
        QCOMPARE(rig.dialogs.messages, QStringList());
        QCOMPARE(rig.console.cueTable().rowCount(), 12);
        QCOMPARE(rig.patchLoads, QStringList{examples + "/default.patch"});
        // The demo show's saved date is this text, so formatting with it reproduces the file.
        QCOMPARE(ShowFile::format(rig.console, "1/10/25 7:30:00 PM"), readBytes(show));

        const QByteArray patch = readBytes(examples + "/default.patch");
        // The patch file has one header line ended by CRLF; everything after it is the body.
        const qsizetype body = patch.indexOf("\r\n") + 2;
        QVERIFY(body > 2);
        QCOMPARE(patch.count("\r\n"), 1);
        // The body holds 1024 quoted fields, two for each of 512 channels, each followed by a
        // comma.
        QCOMPARE(patch.mid(body).count("\","), 1024);
        QVERIFY(patch.mid(body).startsWith("\"1\",\"1\",\"2\",\"2\","));
        QVERIFY(patch.endsWith("\"512\",\"512\","));
    }

    void lifecycleLoadsTheShowAndSavesItWithANewChannelCount()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("live.shw");
        QVERIFY(QFile::copy(fixture("two_channels.shw"), path));

        FakePlatform platform;
        // Settings name the show to open and give two channels, so startConsole loads the copied
        // fixture.
        platform.settings.values["currentShow"] = path;
        platform.settings.values["numChannels"] = "2";
        RecordingOutput output;
        Console console;
        console.setOutputRouting(&output);
        FakeWindows windows;
        ConsoleLifecycle lifecycle(console, platform.platform(), output, windows);
        windows.lifecycle = &lifecycle;
        windows.console = &console;
        ShowCommands commands(console, platform.dialogs);
        commands.setDateText([] { return kDate; });
        // The lifecycle reaches shows only through these callbacks, which here use the real
        // ShowCommands.
        lifecycle.setShowOperations([&](const QString& p) { commands.loadShow(p); }, [&] { commands.saveShow(); });

        lifecycle.startConsole();
        // 5 columns are number, fade and title plus the 2 channels.
        QCOMPARE(windows.columnsWhenShown, 5); // an empty table for 2 channels before the windows show
        QCOMPARE(console.cueTable().rowCount(), 2);
        QCOMPARE(console.sceneCueA, QString("1"));
        QVERIFY(platform.dialogs.messages.isEmpty());

        // Recording a cue changes the show, so changing the channel count asks to save it first.
        console.cueTable().recordCue("A", "3", "", "");
        // Answers "4" to the channel count prompt, Yes to saving, and gives the show's own path as
        // the file, so the save overwrites the show that is then loaded back.
        platform.dialogs.promptAnswers = {"4"};
        platform.dialogs.yesNoAnswers = {true};
        platform.dialogs.fileAnswers = {path};
        lifecycle.askChannelCount();
        QCOMPARE(platform.dialogs.questions, QStringList{"Save changes first?"});
        QCOMPARE(console.numChannels(), 4);
        // 7 columns are the 3 fixed ones plus 4 channels.
        QCOMPARE(console.cueTable().columnCount(), 7);
        QCOMPARE(console.cueTable().rowCount(), 3); // the saved show came back with cue 3
        QCOMPARE(console.channelLabel(4), QString("4"));
        // Column 5 is channel 3's level for cue 1, which the two-channel file never held.
        QCOMPARE(console.cueTable().cell(1, 5), QString());
        // The reloaded show is marked changed because its channel count differs from the saved
        // file.
        QVERIFY(console.showChanged);
    }

    void startWithoutTheShowLeavesAnEmptyTable()
    {
        FakePlatform platform;
        // No numChannels setting is given, so the console starts with its own count.
        platform.settings.values["currentShow"] = "/no/such/show.shw";
        RecordingOutput output;
        Console console;
        FakeWindows windows;
        ConsoleLifecycle lifecycle(console, platform.platform(), output, windows);
        windows.lifecycle = &lifecycle;
        windows.console = &console;
        ShowCommands commands(console, platform.dialogs);
        lifecycle.setShowOperations([&](const QString& p) { commands.loadShow(p); }, [&] { commands.saveShow(); });
        lifecycle.startConsole();
        QCOMPARE(platform.dialogs.messages,
                 QStringList{"Can't load show file: /no/such/show.shw Error:  53File not found"});
        // 19 columns are the 3 fixed ones plus 16 channels, and the only row is the reset's empty
        // one.
        QCOMPARE(console.cueTable().columnCount(), 19);
        QCOMPARE(console.cueTable().rowCount(), 1);
    }
};

// The probe check comes before QCoreApplication is created, so the child process runs no tests and
// prints only its one line.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kPeakProbe))
        return probeLoadPeak(qEnvironmentVariable(kPeakProbe));
    QCoreApplication app(argc, argv);
    TestShowFile test;
    // Records the source directory so QTest can find test data relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_showfile.moc"
