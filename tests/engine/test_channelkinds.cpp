#include "engine/Console.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Four channels, channel 1 a Parameter at 20 % in Scene A, two submasters holding it at 60 % and
// 40 %.
struct ParameterRig {
    Console console;
    ParameterRig()
    {
        console.setNumChannels(4);
        console.resetFaderBank();
        console.numSubmasters = 2;
        console.setFaderPosition(0, 80);
        console.subChannelLevel(0, 0) = 60;
        console.subChannelLevel(0, 1) = 40;
        console.setChannelKinds(1, 1, ChannelKindSetting::parameter());
    }
    int moveSub(int j, int level)
    {
        console.subLevel[std::size_t(j)] = level;
        console.updateLevels();
        return console.dmxOut[1];
    }
};

} // namespace

class TestChannelKinds : public QObject {
    Q_OBJECT
private slots:
    // Two submasters over a Parameter fight by who moved last, not by height; lowering the one in
    // force gives the channel to the one before it, and finally back to the scenes.
    void latestSubmasterTakesPrecedence()
    {
        ParameterRig rig;
        QCOMPARE(int(rig.console.dmxOut[1]), 51);
        QCOMPARE(rig.moveSub(0, 255), 153);
        QCOMPARE(rig.moveSub(1, 10), 102);  // lower value, moved last
        QCOMPARE(rig.moveSub(0, 200), 153); // moved again: takes it back
        QCOMPARE(rig.moveSub(0, 0), 102);
        QCOMPARE(rig.moveSub(1, 0), 51);
    }

    // The scenes take the channel back from a raised submaster when they move it (a Go or a fader),
    // not when they move other channels.
    void theScenesTakeItBackWhenTheyMoveIt()
    {
        ParameterRig rig;
        QCOMPARE(rig.moveSub(0, 255), 153);
        rig.console.setFaderPosition(1, 0); // another channel
        rig.console.updateLevels();
        QCOMPARE(int(rig.console.dmxOut[1]), 153);
        rig.console.setFaderPosition(0, 50);
        rig.console.updateLevels();
        QCOMPARE(int(rig.console.dmxOut[1]), 127);
        QCOMPARE(rig.moveSub(0, 254), 153);
    }

    // Kinds follow the channel count; a change of kind is one undoable step of the show.
    void kindEditsAreUndoneAndCounted()
    {
        Console console;
        console.setNumChannels(10);
        console.resetFaderBank();
        console.showChanged = false;
        QSignalSpy changed(&console, &Console::kindChanged);
        QVERIFY(console.editChannelKinds(3, 20, ChannelKindSetting::nonDim(60, true)));
        QCOMPARE(changed.count(), 8);
        QVERIFY(console.showChanged);
        QCOMPARE(console.channelKind(10), ChannelKindSetting::nonDim(60, true));
        QCOMPARE(console.showHistory().undoText(), QStringLiteral("Kind of Channels 3-10"));
        QVERIFY(!console.editChannelKinds(3, 10, ChannelKindSetting::nonDim(60, true))); // no change
        QVERIFY(!console.editChannelKinds(11, 20, ChannelKindSetting::parameter()));     // no channel

        QVERIFY(console.showHistory().undo());
        QVERIFY(console.channelKinds().allDimmers());
        QVERIFY(!console.showChanged);
        QVERIFY(console.showHistory().redo());
        QCOMPARE(console.channelKind(3).threshold, 60);

        console.setNumChannels(5);
        console.setNumChannels(10);
        QVERIFY(console.channelKind(5).kind == ChannelKind::NonDim);
        QVERIFY(console.channelKind(6).isDimmer());
        console.resetFaderBank();
        QVERIFY(console.channelKinds().allDimmers());
    }

    // Settings hold only what their kind uses, within range.
    void settingsAreNormalised()
    {
        QCOMPARE(ChannelKindSetting::nonDim(0).threshold, 1);
        QCOMPARE(ChannelKindSetting::nonDim(250).threshold, 100);
        ChannelKindSetting odd = ChannelKindSetting::parameter(true);
        odd.staysOnInBlackout = true;
        odd.threshold = 7;
        QCOMPARE(odd.normalised(), ChannelKindSetting::parameter(true));
        QCOMPARE(channel_kind::mark(ChannelKindSetting::dimmer()), QString());
        QCOMPARE(channel_kind::mark(ChannelKindSetting::nonDim(50, true)), QStringLiteral("N*"));
        QCOMPARE(channel_kind::mark(ChannelKindSetting::parameter(true)), QStringLiteral("S"));
    }
};

QTEST_GUILESS_MAIN(TestChannelKinds)
#include "test_channelkinds.moc"
