#include "support/MidiRig.h"

#include <QTest>

namespace {

RemoteState fourChannels(std::vector<int> sceneA)
{
    RemoteState state;
    state.sceneA = std::move(sceneA);
    state.sceneB.assign(state.sceneA.size(), 0);
    state.live = state.sceneA;
    state.submasters.assign(16, 0);
    return state;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestMidiFeedback : public QObject {
    Q_OBJECT
private slots:
    void sendsEveryBoundControlThenWhatChanges()
    {
        MidiRig rig(4);
        RemoteState state = fourChannels({0, 50, 100, 25});
        QCOMPARE(rig.feedback(state), QStringList({"b00100", "b00240", "b0037f", "b00420"}));
        QCOMPARE(rig.feedback(state), QStringList());
        state.sceneA[2] = 99;
        QCOMPARE(rig.feedback(state), QStringList({"b0037e"}));
        rig.midi.resendAll();
        QCOMPARE(rig.feedback(state), QStringList({"b00100", "b00240", "b0037e", "b00420"}));
        // Values a show file may hold beyond the range are sent at the end of the fader.
        state.sceneA[0] = 130;
        QCOMPARE(rig.feedback(state), QStringList({"b0017f"}));
    }

    // While the operator moves a fader by MIDI, the console's echo (a step behind) is held back;
    // other controls are not held.
    void holdsAControlTheOperatorMoves()
    {
        MidiRig rig(4);
        RemoteState state = fourChannels({0, 0, 0, 0});
        rig.feedback(state);

        QCOMPARE(rig.receive("B0 02 10"), QStringLiteral("ChannelLevel A 2 13"));
        state.sceneA[1] = 13;
        QCOMPARE(rig.feedback(state), QStringList()); // the fader is there already: no echo

        rig.receive("B0 02 20");
        state.sceneA[1] = 20; // the console a step behind the hand
        state.sceneA[0] = 50; // and another fader moved on screen
        QCOMPARE(rig.feedback(state), QStringList({"b00140"}));
        rig.clock.advance(299);
        QCOMPARE(rig.feedback(state), QStringList());
        rig.clock.advance(1);
        QCOMPARE(rig.feedback(state), QStringList({"b00219"}));

        // A move the console followed exactly needs nothing once the hold ends.
        QCOMPARE(rig.receive("B0 02 7F"), QStringLiteral("ChannelLevel A 2 100"));
        state.sceneA[1] = 100;
        rig.clock.advance(300);
        QCOMPARE(rig.feedback(state), QStringList());

        // Resending on connect still waits for a fader under the operator's hand.
        rig.receive("B0 03 7F");
        rig.midi.resendAll();
        QCOMPARE(rig.feedback(state), QStringList({"b00140", "b0027f", "b00400"}));
        rig.clock.advance(300);
        QCOMPARE(rig.feedback(state), QStringList({"b00300"}));
    }

    void mastersButtonsAndScenesFollowTheirState()
    {
        MidiRig rig(
            2, QStringLiteral("go=1/note/60;blackout=1/note/61;back=1/note/63;xfade=1/cc/101;gm=1/cc/102;"
                              "sub2=1/cc/103;sub20=1/cc/104;live1=2/cc/1;blind1=2/cc/2;flash1=1/note/70;"
                              "bumpa1=1/note/71"));
        rig.midi.setSubmasterCount(24);
        RemoteState state;
        state.sceneA = {10, 0};
        state.sceneB = {90, 0};
        state.submasters.assign(16, 0);
        state.submasters[1] = 255;
        // Back, flash and bump keys have no state to show; submaster 20 is not in use.
        QCOMPARE(sorted(rig.feedback(state)), sorted({"903c00", "903d00", "b06500", "b0667f", "b0677f",
                                                      "b0010d", "b00200", "b1010d", "b10272"}));
        state.blackout = true;
        state.fadeRunning = true;
        state.crossfader = 255;
        state.sceneBLive = true; // Scene B is live now
        QCOMPARE(sorted(rig.feedback(state)), sorted({"903c7f", "903d7f", "b0657f", "b10172", "b1020d"}));

        // A control learnt anew is sent on the next call.
        rig.midi.arm(rig.rowOf("Cut"));
        rig.receive("B0 68 7F");
        QVERIFY(!rig.feedback(state).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMidiFeedback)
#include "test_midifeedback.moc"
