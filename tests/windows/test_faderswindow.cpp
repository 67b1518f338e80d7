/*
 * Drives a real faders window built over a console and checks what a user sees and does. The tests
 * cover where each column's controls stand and scroll, and how slider moves, bump buttons, label
 * clicks and the kind menu reach the console and its DMX output. They also check how console
 * changes flow back to sliders, readouts, labels and the caption, and which command each menu item
 * emits. Each test builds its own Rig, so no state passes between tests. Controls are found by
 * object name, index i being channel i + 1 in Scene A and index count + i the same channel in
 * Scene B.
 */
#include "engine/Console.h"
#include "support/FakePlatform.h"
#include "support/RecordingOutput.h"
#include "support/TextFit.h"
#include "windows/FaderStripLayout.h"
#include "windows/FadersWindow.h"
#include "platform/gui/Twips.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <memory>

namespace {

// A faders window of 16 channels over a console with a 1:1 patch, shown offscreen.
struct Rig {
    FakePlatform fake;
    RecordingOutput output;
    Console console;
    // Declared last, the window is destroyed before the console and the fake dialogs it was built
    // over.
    std::unique_ptr<FadersWindow> window;

    // The console is routed and sized before the window exists, so buildColumns, called next,
    // builds controls for exactly this many channels in both scenes.
    explicit Rig(int channels = 16) {
        console.setOutputRouting(&output);
        console.setNumChannels(channels);
        console.resetFaderBank();
        window = std::make_unique<FadersWindow>(console, fake.dialogs);
        window->buildColumns();
        window->resize(twips::toPx(FaderStripLayout::kBuiltWindowSize));
        window->show();
    }
    // Warns on a missing name and returns null, so a renamed control shows in the log before the
    // test dereferences it.
    template <typename T> T* find(const QString& name) const {
        T* child = window->findChild<T*>(name);
        if (!child)
            qWarning("no control %s", qPrintable(name));
        return child;
    }
    QSlider* slider(int i) const { return find<QSlider>(QStringLiteral("SliderChan_%1").arg(i)); }
    QLabel* readout(int i) const { return find<QLabel>(QStringLiteral("lblLevel_%1").arg(i)); }
    QLabel* label(int i) const { return find<QLabel>(QStringLiteral("lblChan_%1").arg(i)); }
    QPushButton* bump(int i) const { return find<QPushButton>(QStringLiteral("cmdBump_%1").arg(i)); }
    QAction* action(const QString& name) const { return find<QAction>(name); }
    void resizeToTwips(double width) {
        window->resize(twips::toPx(width), window->height());
        // Handles the events the resize queued, so the scroll bar and columns are laid out before
        // a test reads them.
        QCoreApplication::processEvents();
    }
};

QColor backgroundOf(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}

} // namespace

class TestFadersWindow : public QObject {
    Q_OBJECT
  private slots:
    void columnsStandWhereTheyWereBuilt() {
        Rig rig;
        QCOMPARE(rig.window->objectName(), QString("frmMain"));
        // Scene B, channel 4: index 16 + 3, under the Scene A column of the same channel.
        QCOMPARE(rig.slider(19)->geometry(), twips::toPx(QRect(15 + 3 * 520, 4155, 555, 2025)));
        // The Scene A and Scene B faders of one channel share x, 15 + 3 × 520, and differ only in
        // top.
        QCOMPARE(rig.slider(3)->geometry(), twips::toPx(QRect(15 + 3 * 520, 855, 555, 2025)));
        QCOMPARE(rig.label(0)->geometry(), twips::toPx(QRect(45, 105, 500, 435)));
        QCOMPARE(rig.label(1)->geometry(), twips::toPx(QRect(565, 105, 535, 435)));
        QCOMPARE(rig.bump(31)->geometry(), twips::toPx(QRect(105 + 15 * 520, 6345, 375, 345)));
        QVERIFY(rig.find<QWidget>("pictLED_31"));
        QCOMPARE(rig.bump(0)->toolTip(), QString("Channel 1 Bump Button"));
        QCOMPARE(backgroundOf(rig.label(0)), QColor(192, 255, 255));
        // Scene B labels are bold and show the channel number, like Scene A's.
        QVERIFY(rig.label(16)->font().bold());
        QCOMPARE(rig.label(16)->text(), QString("1"));
        QCOMPARE(rig.readout(5)->text(), QString("0"));

        // A slider spans fader positions 0 to 100, steps by 1 and pages by 5. A new console leaves
        // every fader at position 100, which the readout shows as level 0.
        QSlider* s = rig.slider(0);
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 100);
        QCOMPARE(s->singleStep(), 1);
        QCOMPARE(s->pageStep(), 5);
        QVERIFY(s->invertedAppearance()); // position 0, full, at the top
        QCOMPARE(s->value(), 100);
    }

    void aFaderMoveReachesTheConsoleAndTheOutput() {
        Rig rig;
        // Slider position 30 is level 70, so the readout shows 100 - 30, and channel 3's DMX slot
        // carries it through the 1:1 patch.
        rig.slider(2)->setValue(30);
        QCOMPARE(rig.console.faderPosition(2), 30);
        QCOMPARE(rig.readout(2)->text(), QString("70"));
        QCOMPARE(int(rig.console.dmxOut[3]), 178); // floor(70 x 2.55)
        QVERIFY(!rig.output.calls.isEmpty());

        // A move made elsewhere shows on the fader and its readout.
        rig.console.moveFader(17, 0);
        // Index 17 is Scene B channel 2. Position 0 puts its slider at the top, and the readout
        // reads full.
        QCOMPARE(rig.slider(17)->value(), 0);
        QCOMPARE(rig.readout(17)->text(), QString("100"));
    }

    void readoutsFollowTheCrossfadersSide() {
        Rig rig;
        // Crossfader 0 makes Scene A live and its readouts yellow. updateLevels runs so the
        // readouts repaint for the new side.
        rig.console.setCrossfader(0);
        rig.console.updateLevels();
        QCOMPARE(backgroundOf(rig.readout(0)), QColor(255, 255, 0));
        QCOMPARE(backgroundOf(rig.readout(16)), QColor(255, 255, 255));
        rig.console.setCrossfader(255);
        rig.console.updateLevels();
        QCOMPARE(backgroundOf(rig.readout(0)), QColor(255, 255, 255));
        QCOMPARE(backgroundOf(rig.readout(16)), QColor(255, 255, 0));
    }

    void bumpButtonsPressAndRelease_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("whileHeld");
        QTest::addColumn<int>("afterRelease");
        QTest::newRow("right at 60 %") << 40 << int(Qt::RightButton) << 100 << 100;
        QTest::newRow("right at off") << 100 << int(Qt::RightButton) << 0 << 0;
        QTest::newRow("left at 40 %") << 60 << int(Qt::LeftButton) << 0 << 100;
        QTest::newRow("middle at 40 %") << 60 << int(Qt::MiddleButton) << 0 << 100;
    }
    void bumpButtonsPressAndRelease() {
        QFETCH(int, before);
        QFETCH(int, button);
        QFETCH(int, whileHeld);
        QFETCH(int, afterRelease);
        Rig rig;
        const int index = 16 + 4; // Scene B, channel 5
        rig.console.moveFader(index, before);
        // Crossfader 255 puts Scene B live, so DMX slot 5 shows the bump: 255 while full and 0
        // while off.
        rig.console.setCrossfader(255);

        // The press alone must move the fader, and the readout shows 100 minus the position.
        QTest::mousePress(rig.bump(index), Qt::MouseButton(button));
        QCOMPARE(rig.console.faderPosition(index), whileHeld);
        QCOMPARE(rig.readout(index)->text(), QString::number(100 - whileHeld));
        QCOMPARE(int(rig.console.dmxOut[5]), whileHeld == 0 ? 255 : 0);

        // A right release leaves the press result in place. Left and middle releases drop the
        // fader to off, position 100, and the slider follows.
        QTest::mouseRelease(rig.bump(index), Qt::MouseButton(button));
        QCOMPARE(rig.console.faderPosition(index), afterRelease);
        QCOMPARE(rig.slider(index)->value(), afterRelease);
        QCOMPARE(int(rig.console.dmxOut[5]), afterRelease == 0 ? 255 : 0);
    }

    void rightClickTwiceTogglesFullAndOff() {
        Rig rig;
        // Position 40 is 60 %, at least half, so the first right click turns the fader off. The
        // second click, from off, turns it full.
        rig.console.moveFader(0, 40);
        QTest::mouseClick(rig.bump(0), Qt::RightButton);
        QCOMPARE(rig.console.faderLevel(0), 0);
        QTest::mouseClick(rig.bump(0), Qt::RightButton);
        QCOMPARE(rig.console.faderLevel(0), 100);
    }

    void sceneALabelsAreEditedByPrompt_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("changed");
        QTest::newRow("a name") << "Spot \"DS\", left"
                                << "Spot \"DS\", left" << true;
        // An empty answer counts as cancel: the label keeps its number and the show is not marked
        // changed.
        QTest::newRow("cancel") << ""
                                << "5" << false;
    }
    void sceneALabelsAreEditedByPrompt() {
        QFETCH(QString, answer);
        QFETCH(QString, label);
        QFETCH(bool, changed);
        Rig rig;
        // The one queued answer is used by the single prompt the click raises, and that prompt
        // offers the current label.
        rig.fake.dialogs.promptAnswers = {answer};
        QTest::mousePress(rig.label(4), Qt::LeftButton);
        QCOMPARE(rig.fake.dialogs.prompts, QStringList{"Enter a label for channel: 5"});
        QCOMPARE(rig.fake.dialogs.promptTitles, QStringList{"Channel Label"});
        QCOMPARE(rig.fake.dialogs.promptProposals, QStringList{"5"});
        QCOMPARE(rig.console.channelLabel(5), label);
        QCOMPARE(rig.label(4)->text(), label);
        QCOMPARE(rig.label(16 + 4)->text(), label); // under Scene B as well
        QCOMPARE(rig.console.showChanged, changed);
    }

    // A right click on a channel's label offers its kind; a choice is an edit that undo takes
    // back, and both rows of labels show the kind's mark (a Dimmer shows none).
    void theKindIsChosenFromTheLabelsMenu() {
        Rig rig;
        // Cleared first, so the later check proves the kind choice itself marked the show changed.
        rig.console.showChanged = false;
        const auto menuChoice = [&rig](int index, const char* action) {
            QTest::mousePress(rig.label(index), Qt::RightButton);
            auto* menu = rig.window->findChild<QMenu*>(QStringLiteral("mnuChannelKind"));
            QVERIFY(menu);
            QAction* chosen = menu->findChild<QAction*>(QLatin1String(action));
            QVERIFY2(chosen, action);
            chosen->trigger();
            menu->close();
            // Waiting no time lets pending events, deferred deletions among them, run. The menu
            // must be gone before the next choice opens one by the same name.
            QTest::qWait(0);
            QCOMPARE(rig.window->findChildren<QMenu*>(QStringLiteral("mnuChannelKind")).size(), 0);
        };
        menuChoice(2, "actKindNonDim");
        QCOMPARE(rig.console.channelKind(3), ChannelKindSetting::nonDim());
        // Index 2 is channel 3, and its Non-dim mark N follows the label on both rows.
        QCOMPARE(rig.label(2)->text(), QStringLiteral("3 N"));
        QCOMPARE(rig.label(16 + 2)->text(), QStringLiteral("3 N"));
        QCOMPARE(rig.label(2)->toolTip(), QStringLiteral("Non-dim 50 %"));
        QVERIFY(rig.console.showChanged);

        menuChoice(2, "actKindStaysOn");
        rig.fake.dialogs.promptAnswers = {QStringLiteral("70")};
        // The threshold choice prompts for a percentage. Answered with 70, the setting becomes
        // nonDim(70, true) and the mark gains a star.
        menuChoice(2, "actKindThreshold");
        QCOMPARE(rig.console.channelKind(3), ChannelKindSetting::nonDim(70, true));
        QCOMPARE(rig.label(2)->text(), QStringLiteral("3 N*"));
        rig.fake.dialogs.promptAnswers = {QStringLiteral("150")};
        menuChoice(2, "actKindThreshold");
        // 150 lies outside 1 to 100, so a message is shown and the threshold stays 70.
        QCOMPARE(rig.fake.dialogs.messages, QStringList{"The threshold is a whole percentage from 1 to 100."});
        QCOMPARE(rig.console.channelKind(3).threshold, 70);

        // Channel 5 is made Parameter and then Snap, and only the last choice's mark shows.
        menuChoice(4, "actKindParameter");
        menuChoice(4, "actKindSnap");
        QCOMPARE(rig.label(4)->text(), QStringLiteral("5 S"));
        rig.fake.dialogs.promptAnswers = {QStringLiteral("Gobo")};
        menuChoice(4, "actChannelLabel");
        QCOMPARE(rig.label(4)->text(), QStringLiteral("Gobo S"));

        // Each choice and the rename is one undo step. Three undos take back the rename, Snap and
        // Parameter in turn, leaving a Dimmer with no mark.
        QVERIFY(rig.console.showHistory().undo()); // the label
        QVERIFY(rig.console.showHistory().undo()); // snap
        QVERIFY(rig.console.showHistory().undo()); // parameter
        QCOMPARE(rig.label(4)->text(), QStringLiteral("5"));
        QVERIFY(rig.console.channelKind(5).isDimmer());
    }

    void sceneBLabelsAskNothing() {
        Rig rig;
        // Index 20 is Scene B channel 5: clicking its label asks nothing and changes nothing.
        QTest::mousePress(rig.label(20), Qt::LeftButton);
        QVERIFY(rig.fake.dialogs.prompts.isEmpty());
        QVERIFY(!rig.console.showChanged);
    }

    // The caption's unsaved mark ("[*]") follows the show's and the patch's change marks.
    void theCaptionMarksUnsavedChanges() {
        Rig rig;
        // The caption carries Qt's [*] placeholder, which shows only while the window is marked
        // modified.
        QVERIFY(rig.window->windowTitle().endsWith("[*]"));
        QVERIFY(!rig.window->isWindowModified());
        rig.console.showChanged = true;
        // No events are processed between setting a flag and reading the mark. The mark must
        // therefore follow either flag at once and clear only when both are false.
        QVERIFY(rig.window->isWindowModified());
        rig.console.showChanged = false;
        rig.console.patchChanged = true;
        QVERIFY(rig.window->isWindowModified());
        rig.console.patchChanged = false;
        QVERIFY(!rig.window->isWindowModified());
    }

    void aNarrowWindowScrollsItsColumns() {
        Rig rig;
        // 6000 twips fits 11 of 16 columns, so the bar shows with maximum 16 - 11 = 5 and page
        // step 10.
        rig.resizeToTwips(6000);
        QScrollBar* bar = rig.find<QScrollBar>("SliderScroll");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 5);
        QCOMPARE(bar->pageStep(), 10);
        QCOMPARE(rig.window->windowTitle(), QString("Lanternworks  16 faders[*]"));

        bar->setValue(5); // channels 6 to 16 in view
        // Channel 6's fader stands at 15 twips, where channel 1's was built. Channel 1's label
        // lies 5 pitches off the left edge, at an unchanged height.
        QCOMPARE(rig.slider(5)->x(), twips::toPx(15));
        QCOMPARE(rig.bump(16 + 15)->x(), twips::toPx(105 + 10 * 520));
        QCOMPARE(rig.label(0)->x(), twips::toPx(45 - 5 * 520));
        QCOMPARE(rig.label(0)->y(), twips::toPx(105));

        // Wider than all columns: the bar goes and the view returns to channel 1.
        rig.resizeToTwips(16 * 520 + 200);
        // 16 × 520 + 200 holds every column, so the bar hides and its value returns to 0, putting
        // channel 1 back at 45.
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->value(), 0);
        QCOMPARE(rig.label(0)->x(), twips::toPx(45));
    }

    // Below the menu bar every control of the columns in view shows whole, and the scroll bar lies
    // under the Scene B bump buttons, at the built size and after resizes.
    void everyControlShowsWholeBelowTheMenuBar_data() {
        QTest::addColumn<int>("heightTwips"); // 0: as built
        QTest::newRow("as built") << 0;
        QTest::newRow("as arranged") << 7500;
        QTest::newRow("squeezed") << 2000;
        QTest::newRow("tall") << 12000;
    }
    void everyControlShowsWholeBelowTheMenuBar() {
        QFETCH(int, heightTwips);
        Rig rig;
        if (heightTwips)
            rig.window->resize(rig.window->width(), twips::toPx(heightTwips));
        // Lets the resize reach the layout before any position is read.
        QCoreApplication::processEvents();
        QScrollBar* bar = rig.find<QScrollBar>("SliderScroll");
        QVERIFY(bar->isVisible());
        const QWidget* strip = rig.window->centralWidget();
        // The central strip starts below the menu bar, so a control measured whole within the
        // strip is not covered by the menu.
        QVERIFY(strip->y() >= rig.window->menuBar()->geometry().bottom());
        const auto wholeInStrip = [strip](const QWidget* w) {
            return QRect(w->mapTo(strip, QPoint(0, 0)), w->size()).bottom() <= strip->rect().bottom();
        };
        QVERIFY(wholeInStrip(bar));
        // All 32 bump buttons, both scenes of 16 channels, must lie inside the strip and above the
        // scroll bar at every height.
        for (int i = 0; i < 32; ++i) {
            const QPushButton* bump = rig.bump(i);
            QVERIFY2(wholeInStrip(bump), qPrintable(bump->objectName()));
            QVERIFY2(bump->geometry().bottom() < bar->geometry().top(), qPrintable(bump->objectName()));
        }
        // A label fault is allowed only if it says outside and the label named by its first word
        // reaches past the strip's right edge, that is, it is scrolled out of view.
        const QStringList faults = illegibleLabels(rig.window.get());
        for (const QString& fault : faults) // columns scrolled beyond the right edge are not in view
            QVERIFY2(fault.contains("outside") && rig.window->findChild<QLabel*>(fault.section(' ', 0, 0))->x() +
                                                          rig.window->findChild<QLabel*>(fault.section(' ', 0, 0))->width() >
                                                      strip->width(),
                     qPrintable(fault));
    }

    void showDmxLevelsOnlyTogglesItsCheckAndSaysSo() {
        Rig rig;
        // Each trigger flips the check and shows the same note, and the MIDI item then adds no
        // message.
        QAction* item = rig.action("mnuShowDMXLevels");
        item->trigger();
        QVERIFY(item->isChecked());
        item->trigger();
        QVERIFY(!item->isChecked());
        const QString note =
            "not implemented - will allow setting 0-255 DMX levels instead of percentage levels";
        QCOMPARE(rig.fake.dialogs.messages, (QStringList{note, note}));
        rig.action("mnuMIDI")->trigger();
        QCOMPARE(rig.fake.dialogs.messages.size(), 2);
    }

    void menuItems_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<int>("command");
        const auto row = [](const char* n, const char* c, const char* k, FadersCommand cmd) {
            QTest::newRow(n) << n << c << k << int(cmd);
        };
        row("mnuOpenShow", "&Open Show", "", FadersCommand::OpenShow);
        row("mnuSave", "&Save", "Ctrl+S", FadersCommand::Save);
        row("mnuSaveShow", "Save Show &As...", "", FadersCommand::SaveShow);
        row("mnuExit", "E&xit", "", FadersCommand::Exit);
        row("mnuDelete", "&Delete", "", FadersCommand::DeleteCue);
        row("mnuGo", "&Go", "F12", FadersCommand::Go);
        row("mnuBack", "&Back", "F11", FadersCommand::Back);
        row("mnuCut", "&Cut", "F10", FadersCommand::Cut);
        row("mnuBlackout", "Black&out", "F8", FadersCommand::Blackout);
        row("mnuHold", "&Hold", "Pause", FadersCommand::Hold);
        row("mnuCommandLine", "&Command Line", "F7", FadersCommand::CommandLine);
        row("mnuRunConsole", "&Run Console", "F3", FadersCommand::RunConsole);
        row("mnuCuelist", "&Cuelist", "F4", FadersCommand::CueList);
        row("mnuOutput", "&Output", "F5", FadersCommand::Output);
        row("mnuSubmasters", "Submasters", "F6", FadersCommand::Submasters);
        row("mnuArrange", "&Arrange All Windows", "F2", FadersCommand::Arrange);
        row("mnuDevice", "&Device", "", FadersCommand::Device);
        row("mnuNumberOfChannels", "&Number of Channels", "", FadersCommand::ChannelCount);
        row("mnuSoftPatch", "Soft &Patch", "F9", FadersCommand::SoftPatch);
        row("mnuNameOfShow", "Name of Show", "", FadersCommand::NameOfShow);
        row("mnuHelp", "&Help", "F1", FadersCommand::Help);
        row("mnuAbout", "&About", "", FadersCommand::About);
        row("mnuRemoteControl", "&Remote Control...", "", FadersCommand::RemoteControl);
    }
    void menuItems() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(int, command);
        Rig rig;
        QAction* item = rig.action(name);
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut().toString(), shortcut);
        // Ctrl+S saves the patch in the patch window: the show's Save takes it in this window only.
        if (!shortcut.isEmpty())
            QCOMPARE(item->shortcutContext(), name == "mnuSave" ? Qt::WindowShortcut : Qt::ApplicationShortcut);
        // Triggering must emit commandChosen exactly once, carrying the row's FadersCommand.
        QSignalSpy chosen(rig.window.get(), &FadersWindow::commandChosen);
        item->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(int(chosen.at(0).at(0).value<FadersCommand>()), command);
    }

    void closingAnnouncesShutDownOnce() {
        Rig rig;
        QSignalSpy closing(rig.window.get(), &FadersWindow::closing);
        // The first close is accepted, and the second must not announce shutdown again.
        QVERIFY(rig.window->close());
        rig.window->close();
        QCOMPARE(closing.size(), 1);
    }

    void aWindowOfNoChannelsWorks() {
        // With zero channels no slider is made, updateLevels runs on an empty bank, and the
        // caption shows 0 faders.
        Rig rig(0);
        rig.console.updateLevels();
        QVERIFY(!rig.window->findChild<QSlider*>());
        QCOMPARE(rig.window->windowTitle(), QString("Lanternworks  0 faders[*]"));
    }

    void aChannelCountChangeBeforeTheRebuildIsHarmless() {
        Rig rig;
        // The console drops to 4 channels while the window still holds its 16-channel columns.
        rig.console.setNumChannels(4);
        rig.console.setCrossfader(255);
        rig.console.updateLevels(); // an output tick before the window is rebuilt
        // Bump 30 belongs to a channel the console no longer has. After the level update and this
        // click, the console must still hold 8 faders, both scenes of 4.
        QTest::mouseClick(rig.bump(30), Qt::LeftButton);
        QCOMPARE(rig.console.faderCount(), 8);
    }
};

// QTEST_MAIN rather than the GUI-less form, since these tests build and show real widgets.
QTEST_MAIN(TestFadersWindow)
#include "test_faderswindow.moc"
