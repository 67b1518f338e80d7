#include "engine/Console.h"
#include "engine/RecoveryWriter.h"
#include "engine/ShowCommands.h"
#include "engine/ShowExtras.h"
#include "engine/ShowFile.h"
#include "support/FileBytes.h"
#include "support/ShowAndPatch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kDate = QStringLiteral("1/2/24 10:00:00"); // the fixture's own date

// The two-channel fixture show in a folder of its own, loaded into a two-channel console.
struct Rig : ShowAndPatch {
    Rig() : ShowAndPatch(2, kDate)
    {
        original = readBytes(QStringLiteral(LW_FIXTURES_DIR "/two_channels.shw"));
        writeBytes(path, original);
        writeBytes(folder.filePath(QStringLiteral("rig.patch")), QByteArray());
        loaded = commands.loadShow(path);
        dialogs.messages.clear();
    }
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("show.shw"));
    QString companion = ShowExtras::pathFor(path);
    QByteArray original;
    bool loaded = false;
    // What the show load said (the fixture's patch file is empty, which the patch load reports).
    QStringList showMessages() const
    {
        QStringList said = dialogs.messages;
        said.removeIf(
            [](const QString& text) { return text.startsWith(QStringLiteral("Can't load patch")); });
        return said;
    }
};

QByteArray fingerprint(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray companionFor(const QByteArray& showBytes, const QByteArray& body)
{
    return "Lanternworks show extras 1\nshow " + fingerprint(showBytes) + "\nsections channel-kinds\n" + body;
}

QByteArray planCompanionFor(const QByteArray& showBytes, const QByteArray& planBody)
{
    return "Lanternworks show extras 1\nshow " + fingerprint(showBytes) +
           "\nsections channel-kinds stage-plan\n[channel-kinds]\n2 parameter snap\n[stage-plan]\n" +
           planBody + "[end]\n";
}

// A plan with something of everything: a picture, its area, two symbols placed.
StagePlan placedPlan(const QString& picture)
{
    StagePlan plan;
    plan.setPicture(picture);
    plan.setArea(QSizeF(4000, 3000));
    plan.setPlace(1, QPointF(120.5, 80));
    plan.setPlace(2, QPointF(-10, 2999));
    return plan;
}

} // namespace

class TestShowExtras : public QObject {
    Q_OBJECT
private slots:
    // A show of Dimmers saves byte for byte as it always has, with no companion; kinds given and
    // taken away again leave exactly that show behind.
    void aShowOfDimmersHasNoCompanion()
    {
        Rig rig;
        QVERIFY(rig.loaded);
        QVERIFY(rig.console.channelKinds().allDimmers());
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(readBytes(rig.path), rig.original);
        QVERIFY(!QFile::exists(rig.companion));

        rig.console.editChannelKinds(2, 2, ChannelKindSetting::parameter(true));
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(readBytes(rig.path), rig.original);
        QVERIFY(QFile::exists(rig.companion));
        rig.console.showHistory().undo();
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(readBytes(rig.path), rig.original);
        QVERIFY(!QFile::exists(rig.companion));

        // A plan given and taken back to its default rows likewise leaves no companion.
        rig.console.stagePlan().setPlace(1, QPointF(5, 5));
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QVERIFY(QFile::exists(rig.companion));
        rig.console.stagePlan().setPlace(1, std::nullopt);
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(readBytes(rig.path), rig.original);
        QVERIFY(!QFile::exists(rig.companion));
        QVERIFY(rig.dialogs.messages.isEmpty());
    }

    // The plan goes beside the show and comes back on a load, with kinds or without; a picture in
    // the show's folder is named from it, one elsewhere by its full path.
    void planRoundTrip_data()
    {
        QTest::addColumn<bool>("withKinds");
        QTest::addColumn<bool>("pictureBesideShow");
        QTest::newRow("plan alone, picture below the show") << false << true;
        QTest::newRow("plan and kinds, picture below the show") << true << true;
        QTest::newRow("plan alone, picture elsewhere") << false << false;
    }
    void planRoundTrip()
    {
        QFETCH(bool, withKinds);
        QFETCH(bool, pictureBesideShow);
        Rig rig;
        QTemporaryDir elsewhere;
        const QString picture = pictureBesideShow
                                    ? rig.folder.filePath(QStringLiteral("venue/stage plan.png"))
                                    : elsewhere.filePath(QStringLiteral("stage.png"));
        const StagePlan plan = placedPlan(picture);
        rig.console.stagePlan() = plan;
        if (withKinds)
            rig.console.editChannelKinds(2, 2, ChannelKindSetting::parameter(true));
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(readBytes(rig.path), rig.original);

        const QByteArray named =
            pictureBesideShow ? QByteArray("venue/stage%20plan.png") : QUrl::toPercentEncoding(picture, "/");
        const QByteArray sections = withKinds ? "channel-kinds stage-plan" : "stage-plan";
        const QByteArray kinds = withKinds ? "[channel-kinds]\n2 parameter snap\n" : "";
        QCOMPARE(readBytes(rig.companion),
                 "Lanternworks show extras 1\nshow " + fingerprint(rig.original) + "\nsections " + sections +
                     '\n' + kinds + "[stage-plan]\npicture " + named +
                     "\narea 4000 3000\nsymbol 1 120.5 80\nsymbol 2 -10 2999\n[end]\n");

        Rig again; // another console opens the same files
        QVERIFY(again.commands.loadShow(rig.path));
        QCOMPARE(again.console.stagePlan(), plan);
        QCOMPARE(again.console.channelKind(2).kind, withKinds ? ChannelKind::Parameter : ChannelKind::Dimmer);
        QCOMPARE(again.showMessages(), QStringList());
        QVERIFY(!again.console.showChanged);

        // A show without a companion loaded after it starts from the default rows, saying nothing;
        // so does a new show.
        QVERIFY(again.commands.loadShow(again.path));
        QVERIFY(again.console.stagePlan().isEmpty());
        again.console.stagePlan() = plan;
        again.console.resetFaderBank();
        QVERIFY(again.console.stagePlan().isEmpty());
        QCOMPARE(again.showMessages(), QStringList());
    }

    // A plan section that cannot be used leaves the default plan and says so once, naming the
    // line; the kinds beside it are kept. A file that cannot be read at all loses both.
    void aDamagedPlanSectionLeavesTheDefaultRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("why");
        QTest::newRow("no such channel") << QByteArray("symbol 513 1 1\n") << "line 1: no such channel";
        QTest::newRow("far away") << QByteArray("area 10 10\nsymbol 3 1e9 1\n")
                                  << "line 2: the place is not a number in range";
        QTest::newRow("not a number")
            << QByteArray("symbol 3 nan 1\n") << "line 1: the place is not a number in range";
        QTest::newRow("no size") << QByteArray("area 0 10\n") << "line 1: the area is not a size";
        QTest::newRow("unknown line") << QByteArray("picture a b\n") << "line 1: not a line of a stage plan";
        QTest::newRow("binary") << QByteArray("\x01\xff\xfe\n", 4) << "line 1: not a line of a stage plan";
    }
    void aDamagedPlanSectionLeavesTheDefaultRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        const ShowExtras::ReadResult read = ShowExtras::parse(planCompanionFor("s", body), "s", 2);
        QVERIFY(read.extras.plan.isEmpty());
        QCOMPARE(read.extras.kinds.at(2), ChannelKindSetting::parameter(true));
        QCOMPARE(read.notice,
                 QStringLiteral("The stage plan kept beside this show could not be used (%1): the "
                                "symbols stand in channel rows.")
                     .arg(why));
    }
    void aDamagedCompanionLosesThePlanToo()
    {
        QByteArray cut = planCompanionFor("s", "symbol 1 5 5\n");
        cut.chop(6); // "[end]\n"
        const ShowExtras::ReadResult read = ShowExtras::parse(cut, "s", 2);
        QVERIFY(read.extras.plan.isEmpty());
        QVERIFY(read.extras.kinds.allDimmers());
        QCOMPARE(read.notice,
                 QStringLiteral("The channel kinds kept beside this show could not be used (the file "
                                "is cut short): every channel plays as a Dimmer. The stage plan's "
                                "symbols stand in channel rows."));
    }

    // Kinds are written beside the show as the format says and come back on a load.
    void kindsRoundTrip()
    {
        Rig rig;
        rig.console.editChannelKinds(1, 1, ChannelKindSetting::nonDim(65, true));
        rig.console.editChannelKinds(2, 2, ChannelKindSetting::parameter(true));
        QVERIFY(rig.commands.saveShowFile(rig.path));
        QCOMPARE(
            readBytes(rig.companion),
            companionFor(rig.original, "[channel-kinds]\n1 non-dim 65 stays-on\n2 parameter snap\n[end]\n"));

        Rig again; // another console opens the same files
        again.console.setNumChannels(2);
        QVERIFY(again.commands.loadShow(rig.path));
        QCOMPARE(again.console.channelKind(1), ChannelKindSetting::nonDim(65, true));
        QCOMPARE(again.console.channelKind(2), ChannelKindSetting::parameter(true));
        QCOMPARE(again.showMessages(), QStringList());
        QVERIFY(!again.console.showChanged);

        // A show without a companion loaded after it plays as Dimmers, saying nothing.
        QVERIFY(again.commands.loadShow(again.path));
        QVERIFY(again.console.channelKinds().allDimmers());
        QCOMPARE(again.showMessages(), QStringList());
    }

    // A show of the older format (no companion, nothing after its cues) plays as Dimmers: the kinds
    // of the show before it do not stay behind.
    void anOlderShowPlaysAsDimmers()
    {
        Rig rig;
        rig.console.editChannelKinds(1, 2, ChannelKindSetting::parameter());
        rig.console.showChanged = false;
        const ShowLoadResult result =
            ShowFile::load(rig.console, QStringLiteral(LW_FIXTURES_DIR "/older_format.shw"));
        QVERIFY(result.outcome == ShowLoadResult::Outcome::Loaded);
        QCOMPARE(result.extrasNotice, QString());
        QVERIFY(rig.console.channelKinds().allDimmers());
    }

    // A companion that cannot be used leaves every channel a Dimmer and says so once, naming why.
    void aDamagedCompanionPlaysAsDimmers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QByteArray show = "show bytes";
        QTest::newRow("empty") << QByteArray() << "it is not a show extras file";
        QTest::newRow("garbage") << QByteArray("\x00\xff\n\n\n\n", 6) << "it is not a show extras file";
        QTest::newRow("newer") << QByteArray("Lanternworks show extras 2\nshow x\nsections\n[end]\n")
                               << "it was written by a newer version of the console";
        QTest::newRow("other show") << companionFor("another show",
                                                    "[channel-kinds]\n1 parameter fade\n[end]\n")
                                    << "it belongs to another version of the show";
        QTest::newRow("cut short") << companionFor(show, "[channel-kinds]\n1 parameter fade\n")
                                   << "the file is cut short";
        QTest::newRow("section missing")
            << companionFor(show, "[end]\n") << "the section channel-kinds is missing";
        QTest::newRow("beyond the show") << companionFor(show, "[channel-kinds]\n3 parameter fade\n[end]\n")
                                         << "channel 3 is beyond the show's 2";
        QTest::newRow("twice") << companionFor(show,
                                               "[channel-kinds]\n1 parameter fade\n1 parameter snap\n[end]\n")
                               << "channel 1 is named twice";
        QTest::newRow("bad kind") << companionFor(show, "[channel-kinds]\n1 parameter\n[end]\n")
                                  << "the line for channel 1 is not understood";
        QTest::newRow("threshold 0") << companionFor(show, "[channel-kinds]\n1 non-dim 0\n[end]\n")
                                     << "the line for channel 1 is not understood";
        QTest::newRow("no channel") << companionFor(show, "[channel-kinds]\nx parameter fade\n[end]\n")
                                    << "a line names no channel";
        QTest::newRow("huge line") << companionFor(show,
                                                   "[channel-kinds]\n" + QByteArray(5000, '1') + "\n[end]\n")
                                   << "a line is too long";
        QTest::newRow("too large") << QByteArray(ShowExtras::kMaxBytes + 1, '\n') << "the file is too large";
    }
    void aDamagedCompanionPlaysAsDimmers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const ShowExtras::ReadResult read = ShowExtras::parse(bytes, "show bytes", 2);
        QVERIFY(read.extras.kinds.allDimmers());
        QCOMPARE(read.extras.kinds.count(), 2);
        QCOMPARE(read.notice,
                 QStringLiteral("The channel kinds kept beside this show could not be used (%1): "
                                "every channel plays as a Dimmer.")
                     .arg(why));
    }

    // Through the show commands: the show loads all the same, the operator hears of it once, and the
    // channels that were something else before the load are Dimmers.
    void aShowWhoseKindsAreLostSaysSoOnce()
    {
        Rig rig;
        rig.console.editChannelKinds(1, 2, ChannelKindSetting::parameter());
        writeBytes(rig.companion, companionFor("changed by another program", "[end]\n"));
        QVERIFY(rig.commands.loadShow(rig.path)); // asked to save first: the scripted No
        QCOMPARE(rig.showMessages().size(), 1);
        QVERIFY(
            rig.showMessages().first().contains(QStringLiteral("belongs to another version of the show")));
        QVERIFY(rig.console.channelKinds().allDimmers());
    }

    // A companion of sections this console does not know is read for what it knows.
    void unknownSectionsAreSkipped()
    {
        const QByteArray bytes = "Lanternworks show extras 1\nshow " + fingerprint("s") +
                                 "\nsections lamp-hours channel-kinds\n[lamp-hours]\nanything at all\n"
                                 "[channel-kinds]\n2 non-dim 40\n[end]\n";
        const ShowExtras::ReadResult read = ShowExtras::parse(bytes, "s", 4);
        QCOMPARE(read.notice, QString());
        QCOMPARE(read.extras.kinds.at(2), ChannelKindSetting::nonDim(40));
    }

    // Save As, the rolling backups and the recovery copies carry the companion with the show.
    void theCompanionTravelsWithTheShow()
    {
        Rig rig;
        rig.console.editChannelKinds(2, 2, ChannelKindSetting::nonDim());
        const StagePlan plan = placedPlan(rig.folder.filePath(QStringLiteral("stage.png")));
        rig.console.stagePlan() = plan;
        const QString other = rig.folder.filePath(QStringLiteral("other.shw"));
        rig.dialogs.fileAnswers = {other};
        rig.commands.saveShow();
        QVERIFY(ShowExtras::read(other, readBytes(other), 2).extras.kinds.at(2).kind == ChannelKind::NonDim);
        QCOMPARE(ShowExtras::read(other, readBytes(other), 2).extras.plan, plan);
        // Saved into another folder, the picture beside the first is named by its full path.
        QTemporaryDir away;
        const QString moved = away.filePath(QStringLiteral("moved.shw"));
        QVERIFY(rig.commands.saveShowFile(moved));
        QVERIFY(readBytes(ShowExtras::pathFor(moved)).contains(QFile::encodeName(plan.picture())));
        QCOMPARE(ShowExtras::read(moved, readBytes(moved), 2).extras.plan, plan);

        rig.console.editChannelKinds(1, 1, ChannelKindSetting::parameter());
        rig.commands.save(); // the version before goes to the backups with its companion
        const QDir kept(rig.backups.folderFor(other));
        const QStringList versions = kept.entryList({QStringLiteral("other_*.shw")}, QDir::Files);
        QCOMPARE(versions.size(), 1);
        const QString version = kept.filePath(versions.first());
        const ShowExtras::ReadResult back = ShowExtras::read(version, readBytes(version), 2);
        QCOMPARE(back.notice, QString());
        QVERIFY(back.extras.kinds.at(1).isDimmer());
        QVERIFY(back.extras.kinds.at(2).kind == ChannelKind::NonDim);
        // The backup's picture is named from the show's folder, where it is looked for.
        QCOMPARE(ShowExtras::read(version, readBytes(version), 2, rig.folder.path()).extras.plan, plan);
        Rig fromBackup;
        QVERIFY(fromBackup.commands.restoreShow(version, other));
        QCOMPARE(fromBackup.console.stagePlan(), plan);

        rig.console.editChannelKinds(1, 1, ChannelKindSetting::parameter(true));
        RecoveryWriter writer(rig.console, rig.state.filePath(QStringLiteral("recovery")),
                              RecoveryWriter::Sources{{}, {}, [] { return kDate; }});
        const QString copy = writer.writeNow().first;
        QVERIFY(!copy.isEmpty());
        QVERIFY(QFile::exists(ShowExtras::pathFor(copy)));
        Rig restored;
        QVERIFY(restored.commands.restoreShow(copy, other));
        QCOMPARE(restored.console.channelKind(1), ChannelKindSetting::parameter(true));
        QCOMPARE(restored.console.stagePlan(), plan);
        writer.end(false);
        QVERIFY(!QFile::exists(ShowExtras::pathFor(copy)));
    }

    // The example rig of the help page: it loads with its kinds, saves back byte for byte (show and
    // companion), and plays as the page says.
    void theExampleRigPlaysAsItsHelpPageSays()
    {
        ShowAndPatch rig(24, QStringLiteral("1/10/25 7:30:00 PM"));
        QTemporaryDir folder;
        const QString show = folder.filePath(QStringLiteral("mixed_rig.shw"));
        for (const QString& name : {show, ShowExtras::pathFor(show)})
            QVERIFY(QFile::copy(QStringLiteral(LW_EXAMPLES_DIR "/") + QFileInfo(name).fileName(), name));
        QVERIFY(rig.commands.loadShow(show));
        QCOMPARE(rig.dialogs.messages, QStringList());
        QCOMPARE(channel_kind::mark(rig.console.channelKind(13)), QStringLiteral("P"));
        QCOMPARE(channel_kind::mark(rig.console.channelKind(16)), QStringLiteral("S"));
        QCOMPARE(channel_kind::mark(rig.console.channelKind(17)), QStringLiteral("N"));
        QCOMPARE(channel_kind::mark(rig.console.channelKind(18)), QStringLiteral("N*"));
        QCOMPARE(channel_kind::mark(rig.console.channelKind(19)), QStringLiteral("P"));
        QVERIFY(rig.console.channelKind(12).isDimmer());

        const QString again = folder.filePath(QStringLiteral("again.shw"));
        QVERIFY(rig.commands.saveShowFile(again));
        QCOMPARE(readBytes(again), readBytes(show));
        QCOMPARE(readBytes(ShowExtras::pathFor(again)), readBytes(ShowExtras::pathFor(show)));

        // Cue 4 in Scene A is live: the grand master at 0 takes the dimmers and the pars away and
        // leaves the mover where it is, powered and open, and the haze on.
        rig.console.cueTable().loadSceneA(QStringLiteral("4"));
        rig.console.setGrandMaster(255);
        rig.console.updateLevels();
        const auto out = [&rig](int channel) { return int(rig.console.dmxOut[std::size_t(channel)]); };
        QCOMPARE(out(1), 0);
        QCOMPARE(out(7), 0);
        QCOMPARE(out(13), 191); // pan 75 %
        QCOMPARE(out(15), 204); // colour 80 %
        QCOMPARE(out(17), 255);
        QCOMPARE(out(18), 255);
        QCOMPARE(out(19), 127); // haze 50 %
        // Blackout closes the shutter; the mover keeps its power and position, the haze goes on.
        rig.console.setGrandMaster(0);
        rig.console.blackout = true;
        rig.console.updateLevels();
        QCOMPARE(out(1), 0);
        QCOMPARE(out(13), 191);
        QCOMPARE(out(17), 0);
        QCOMPARE(out(18), 255);
        QCOMPARE(out(19), 127);
    }
};

QTEST_GUILESS_MAIN(TestShowExtras)
#include "test_showextras.moc"
