#include "engine/Console.h"
#include "windows/MonitorLevelText.h"
#include "windows/NumericOutputTable.h"
#include "windows/OutputMonitorLayout.h"
#include "windows/OutputMonitorWindow.h"
#include "windows/OutputTablePicture.h"
#include "windows/ProgBar.h"
#include "support/PaintCounter.h"
#include "support/TextFit.h"
#include "platform/gui/Twips.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include "windows/SlotMark.h"

#include <QTest>
#include <cmath>
#include <map>

namespace {

// A console of `channels` channels, every fader off, and a monitor on it, shown.
struct Rig {
    explicit Rig(int channels)
    {
        console.setNumChannels(channels);
        console.resetFaderBank();
        monitor = new OutputMonitorWindow(console);
        monitor->show();
        QCoreApplication::processEvents();
    }
    ~Rig() { delete monitor.data(); }

    template <typename T> T* child(const QString& name) const { return monitor->findChild<T*>(name); }
    // Left edge in the window's client area, whatever holds the control.
    int leftOf(const QString& name) const
    {
        return child<QWidget>(name)->mapTo(monitor->centralWidget(), QPoint(0, 0)).x();
    }
    QLabel* label(const QString& name) const { return child<QLabel>(name); }
    void trigger(const char* action) const { child<QAction>(QLatin1String(action))->trigger(); }
    // Output 128 on slot 1: Scene B full, crossfader at 128.
    void slotOneAt128()
    {
        console.setFaderPosition(console.numChannels(), 0);
        console.setCrossfader(128);
        console.updateLevels();
    }

    Console console;
    QPointer<OutputMonitorWindow> monitor;
};

int screenTwips() { return int(std::lround(twips::fromPx(QGuiApplication::primaryScreen()->geometry().width()))); }

} // namespace

class TestOutputMonitor : public QObject {
    Q_OBJECT
private slots:
    void barsSitOnePitchApartAndTheWindowFitsThem()
    {
        QCOMPARE(OutputMonitorLayout::windowWidth(16, 20000), 4080);
        QCOMPARE(OutputMonitorLayout::neededWidth(512), 123120);
        QCOMPARE(OutputMonitorLayout::windowWidth(512, 12000), 12000);
        QCOMPARE(OutputMonitorLayout::pictureHeight(2805), 2305);
        QCOMPARE(OutputMonitorLayout::pictureHeight(300), 0); // a window squeezed flat: no negative size
        QCOMPARE(OutputMonitorLayout::slotPitch(150), 240);
        QCOMPARE(OutputMonitorLayout::slotPitch(230.5), 276); // wider numbers widen the pitch
        Rig rig(16);
        const int pitch = rig.monitor->slotPitch();
        QVERIFY(pitch >= 240);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(OutputMonitorLayout::slotLeft(i + 1), 60 + 240 * i);
            const int left = 60 + pitch * i;
            QCOMPARE(OutputMonitorLayout::slotLeft(i + 1, pitch), left);
            const QString index = QString::number(i);
            auto* bar = rig.child<ProgBar>("ProgBar_" + index);
            QVERIFY(bar);
            QCOMPARE(rig.leftOf(bar->objectName()), twips::toPx(left));
            QVERIFY(bar->vertical());
            QCOMPARE(bar->max(), 255);
            QCOMPARE(rig.leftOf("lblLevel_" + index), twips::toPx(left));
            QCOMPARE(rig.leftOf("lblChan_" + index), twips::toPx(left));
            QCOMPARE(rig.label("lblChan_" + index)->text(), " " + QString::number(i + 1));
        }
        QVERIFY(!rig.child<ProgBar>("ProgBar_16"));
        QCOMPARE(rig.monitor->width(), twips::toPx(16 * pitch + pitch)); // 4080 at the pitch of 240
        QVERIFY(!rig.child<QScrollBar>("HScroll1")->isVisible());
        QVERIFY(!rig.child<OutputTablePicture>("Picture1")->isVisible());
        QCOMPARE(rig.monitor->windowTitle(), QString("Channel Output"));
        QCOMPARE(rig.label("lblMode")->text(), QString("Device:"));
    }

    void fiveHundredTwelveChannelsTakeTheScreenAndShowTheScrollBar()
    {
        Rig rig(512);
        QCOMPARE(rig.monitor->width(), twips::toPx(screenTwips()));
        auto* scroll = rig.child<QScrollBar>("HScroll1");
        QVERIFY(scroll->isVisible());
        QCOMPARE(scroll->width(), twips::toPx(screenTwips() - 200));
        QVERIFY(rig.child<ProgBar>("ProgBar_511")->isVisible());
        // Slots beyond the window's edge wait; they show the output once the window shows them.
        rig.console.setFaderPosition(0, 0);
        rig.console.setFaderPosition(511, 0);
        rig.console.updateLevels();
        QTRY_COMPARE(rig.label("lblLevel_0")->text(), QString("100"));
        QCOMPARE(rig.label("lblLevel_511")->text(), QString("0"));
        const QLabel* last = rig.label("lblLevel_511");
        rig.monitor->resize(last->mapTo(rig.monitor.data(), QPoint(last->width(), 0)).x() + 50, rig.monitor->height());
        QTRY_COMPARE(rig.label("lblLevel_511")->text(), QString("100"));
        QCOMPARE(rig.child<ProgBar>("ProgBar_511")->value(), 255);
    }

    void aHiddenMonitorIsCheapAndCatchesUpWhenShown()
    {
        Console console;
        console.setNumChannels(512);
        console.resetFaderBank();
        console.setFaderPosition(0, 0);
        OutputMonitorWindow monitor(console);
        QCOMPARE(monitor.findChildren<ProgBar*>().size(), 1); // slot 1's controls only
        QSignalSpy refreshes(&monitor, &OutputMonitorWindow::refreshed);
        console.updateLevels();
        QCoreApplication::processEvents();
        QCOMPARE(refreshes.count(), 0);
        monitor.show();
        QCOMPARE(monitor.findChildren<ProgBar*>().size(), 512);
        QCOMPARE(monitor.findChild<QLabel*>("lblLevel_0")->text(), QString("100"));
        QCOMPARE(monitor.findChild<ProgBar*>("ProgBar_0")->value(), 255);
    }

    void numericRowsFollowTheWindowHeight_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("2805") << 2805 << 11
                              << "110:    0       0       0       0       0       0       0       0       0       0 ";
        QTest::newRow("12000") << 12000 << 51 << "510:    0       0       0 ";
        QTest::newRow("too low for a row") << 600 << 0
                                           << "                0       0       0       0       0       0       0       0       0 ";
        QTest::newRow("lower than the heading") << 100 << -2 << QString(" ") + QString(131, '-');
    }
    void numericRowsFollowTheWindowHeight()
    {
        QFETCH(int, height);
        QFETCH(int, lastRow);
        QFETCH(QString, lastLine);
        QCOMPARE(NumericOutputTable::lastRow(height), lastRow);
        std::array<std::uint8_t, 513> dmx{};
        const QStringList lines = NumericOutputTable(height, dmx, false).textLines();
        QCOMPARE(lines.size(), 2 + std::max(lastRow + 1, 0));
        QCOMPARE(lines.last(), lastLine);
        QCOMPARE(lines.first(), QString("        0       1       2       3       4       5       6       7       8       9 "));
    }

    void numericTableShowsEachSlotUnderItsLastDigit()
    {
        std::array<std::uint8_t, 513> dmx{};
        dmx[1] = 255;
        dmx[9] = 128;
        dmx[10] = 1;
        dmx[512] = 7;
        const NumericOutputTable percent(12000, dmx, false);
        QCOMPARE(percent.textLines().at(2),
                 QString("                100     0       0       0       0       0       0       0       50 "));
        QVERIFY(percent.textLines().at(3).startsWith("10:     0       0 "));
        QVERIFY(percent.lines().at(3).front().bold);
        QVERIFY(!percent.lines().at(3).back().bold);
        const NumericOutputTable dmxValues(12000, dmx, true);
        QCOMPARE(dmxValues.textLines().at(2).mid(15, 5), QString(" 255 "));
        QCOMPARE(dmxValues.textLines().at(3).mid(7, 3), QString(" 1 "));
        QCOMPARE(dmxValues.textLines().last(), QString("510:    0       0       7 "));
    }

    // A slot driven by a channel that is not a Dimmer shows its kind's letter: in place of the blank
    // before its number in the bars, after its level in the table; it follows the kind and the patch.
    void slotsShowTheKindOfTheirChannel()
    {
        Rig rig(8);
        rig.console.setChannelKinds(2, 2, ChannelKindSetting::nonDim(50, true));
        QCOMPARE(rig.label("lblChan_1")->text(), QString("N2"));
        QCOMPARE(rig.label("lblChan_1")->toolTip(), QString("Channel 2: Non-dim 50 %, stays on in blackout"));
        QCOMPARE(rig.label("lblChan_2")->text(), QString(" 3"));
        rig.console.patch[3] = 2;
        rig.console.patchChanged = true;
        QCOMPARE(rig.label("lblChan_2")->text(), QString("N3"));

        std::array<std::uint8_t, 513> dmx{};
        const NumericOutputTable table(12000, dmx, false, [&rig](int slot) { return slot_mark::of(rig.console, slot); });
        QCOMPARE(table.textLines().at(2).mid(15, 19), " 0 " + QString(5, ' ') + " 0N" + QString(5, ' ') + " 0N");
    }

    void numericLayoutDrawsTheTableForTheWindowHeight()
    {
        Rig rig(16);
        rig.trigger("mnuNumeric");
        rig.monitor->resize(rig.monitor->width(), twips::toPx(2805));
        auto* picture = rig.child<OutputTablePicture>("Picture1");
        QVERIFY(picture->isVisible());
        QCOMPARE(picture->height(), twips::toPx(2805 - 500));
        QCOMPARE(picture->textLines().size(), 2 + 12);
        QVERIFY(picture->textLines().last().startsWith("110:"));
        QVERIFY(!rig.child<ProgBar>("ProgBar_0")->isVisible());
        QVERIFY(rig.child<QAction>("mnuNumeric")->isChecked());
        QVERIFY(!rig.child<QAction>("mnuBargraph")->isChecked());
        QCOMPARE(rig.monitor->layoutMode(), OutputMonitorWindow::Layout::Numeric);
    }

    // With the font at hand, every number and label reads whole and apart from its neighbours, at
    // the first size and after a resize; the numeric table shows all its columns, however narrow
    // the window is made.
    void everyTextIsLegibleAtTheFirstSizeAndAfterAResize()
    {
        Rig rig(16);
        rig.console.setFaderPosition(0, 0); // slot 1 at 255, shown in DMX values
        rig.console.updateLevels();
        rig.trigger("mnuDMXValues");
        QCoreApplication::processEvents();
        const auto check = [&rig] {
            const QStringList faults = illegibleLabels(rig.monitor);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            for (int i = 0; i + 1 < 16; ++i) {
                for (const char* kind : {"lblLevel_", "lblChan_"}) {
                    const QString name = kind + QString::number(i), next = kind + QString::number(i + 1);
                    QVERIFY2(rig.leftOf(name) + rig.label(name)->width() <= rig.leftOf(next), qPrintable(name));
                }
            }
            const QRect mode = rig.label("lblMode")->geometry();
            QVERIFY(mode.right() < rig.label("lblOut")->geometry().left());
        };
        QCOMPARE(rig.label("lblLevel_0")->text(), QString("255"));
        check();
        const int firstWidth = rig.monitor->width();
        rig.monitor->resize(firstWidth, 10); // squeezed flat: the slot row stays whole
        QCoreApplication::processEvents();
        check();
        rig.monitor->resize(firstWidth + 300, 600);
        QCoreApplication::processEvents();
        check();

        rig.trigger("mnuNumeric");
        QCoreApplication::processEvents();
        auto* picture = rig.child<OutputTablePicture>("Picture1");
        QVERIFY(picture->width() >= picture->tableWidth());
        QVERIFY(picture->mapTo(rig.monitor, QPoint(picture->tableWidth(), 0)).x() <= rig.monitor->width());
        rig.monitor->resize(10, rig.monitor->height());
        QCoreApplication::processEvents();
        QVERIFY(picture->mapTo(rig.monitor, QPoint(picture->tableWidth(), 0)).x() <= rig.monitor->width());
    }

    void backToBargraphShowsEveryBarWithoutNewOnes()
    {
        Rig rig(16);
        const auto before = rig.monitor->findChildren<ProgBar*>();
        rig.trigger("mnuNumeric");
        rig.trigger("mnuBargraph");
        const auto after = rig.monitor->findChildren<ProgBar*>();
        QCOMPARE(after, before);
        QCOMPARE(after.size(), 16);
        for (ProgBar* bar : after)
            QVERIFY2(bar->isVisible(), qPrintable(bar->objectName()));
        for (int i = 0; i < 16; ++i)
            QVERIFY(rig.label("lblLevel_" + QString::number(i))->isVisible());
        QVERIFY(!rig.child<OutputTablePicture>("Picture1")->isVisible());
        QVERIFY(rig.child<QAction>("mnuBargraph")->isChecked());
        QVERIFY(!rig.child<QAction>("mnuNumeric")->isChecked());
    }

    void dmxValuesShowAtTheNextUpdate()
    {
        Rig rig(16);
        rig.slotOneAt128();
        QCoreApplication::processEvents();
        QCOMPARE(rig.label("lblLevel_0")->text(), QString("50"));
        rig.trigger("mnuDMXValues");
        QCOMPARE(rig.monitor->windowTitle(), QString("Output (DMX levels)"));
        QCOMPARE(rig.label("lblLevel_0")->text(), QString("50"));
        rig.console.updateLevels();
        QTRY_COMPARE(rig.label("lblLevel_0")->text(), QString("128")); // at the next display frame
        QCOMPARE(rig.child<ProgBar>("ProgBar_0")->value(), 128);
        rig.trigger("mnuDMXValues");
        QCOMPARE(rig.monitor->windowTitle(), QString("Output (Percentage levels)"));
    }

    void deviceOutputOffEmptiesTheLineAtOnce()
    {
        Rig rig(16);
        DeviceOutputView& view = *rig.monitor;
        QVERIFY(view.deviceOutputOn());
        view.setDeviceOutputLine("7E 6 1 2 ");
        view.setMonitorCaption("Output (DMX USB Pro)");
        QCOMPARE(rig.label("lblOut")->text(), QString("7E 6 1 2 "));
        QCOMPARE(rig.monitor->windowTitle(), QString("Output (DMX USB Pro)"));
        rig.trigger("mnuDeviceOutput");
        QVERIFY(!view.deviceOutputOn());
        QCOMPARE(rig.label("lblOut")->text(), QString());
        rig.trigger("mnuDeviceOutput");
        QVERIFY(view.deviceOutputOn());
    }

    void manyMixerRunsInOneTurnRefreshOnce()
    {
        Rig rig(16);
        QSignalSpy refreshes(rig.monitor.data(), &OutputMonitorWindow::refreshed);
        for (int position = 100; position >= 0; position -= 10) {
            rig.console.setFaderPosition(0, position);
            rig.console.updateLevels();
        }
        QCOMPARE(refreshes.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(refreshes.count(), 1);
        QCOMPARE(rig.label("lblLevel_0")->text(), QString("100")); // the last run is shown
        QCoreApplication::processEvents();
        QCOMPARE(refreshes.count(), 1);
    }

    // A fade step that moves one channel repaints that slot's bar and level and nothing else in
    // the window (not the window behind them), once; a mixer run that changes nothing repaints
    // nothing.
    void aFadeStepRepaintsOnlyTheSlotThatChanged()
    {
        Rig rig(16);
        QVERIFY(QTest::qWaitForWindowExposed(rig.monitor.data()));
        rig.console.setFaderPosition(rig.console.numChannels() + 2, 0); // channel 3 full in Scene B only
        rig.console.updateLevels();
        QTRY_COMPARE(rig.child<ProgBar>("ProgBar_2")->value(), 0);
        QTest::qWait(50); // every paint of the set-up is done
        PaintCounter counter;
        counter.watchAll(rig.monitor.data());
        const int before = rig.console.dmxOut[3];
        QElapsedTimer steps;
        steps.start();
        // Three fade ticks, each in its own turn, each far enough to move the percent as well.
        for (int step = 1; step <= 3; ++step) {
            rig.console.setCrossfader(100 + 3 * step);
            rig.console.updateLevels();
            QCoreApplication::processEvents();
        }
        const qint64 stepsMs = steps.elapsed();
        QVERIFY(rig.console.dmxOut[3] != before);
        QCOMPARE(rig.console.dmxOut[4], rig.console.dmxOut[2]); // the others hold
        QTRY_COMPARE(rig.label("lblLevel_2")->text(), monitorLevelText(rig.console.dmxOut[3], false));
        QTest::qWait(50);
        // Only slot 3 repainted; at most the first tick and then one frame for the other two
        // (they came within a display frame, unless the machine was too slow to say).
        const int barPaints = counter.paints["ProgBar_2"];
        QVERIFY(barPaints >= 1);
        QCOMPARE(counter.paints["lblLevel_2"], barPaints);
        QCOMPARE(counter.total(), 2 * barPaints);
        if (stepsMs < 16)
            QVERIFY2(barPaints <= 2, qPrintable(QString::number(barPaints)));

        rig.console.updateLevels(); // the same levels again
        QTest::qWait(50);
        QCOMPARE(counter.total(), 2 * barPaints);
    }

    void closingDiscardsTheWindow()
    {
        Rig rig(16);
        rig.monitor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rig.monitor.isNull());
        rig.console.updateLevels(); // nothing listens any more
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestOutputMonitor)
#include "test_outputmonitor.moc"
