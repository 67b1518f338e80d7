#pragma once

#include "output/DeviceOutputView.h"

#include <QMainWindow>
#include <vector>

class Console;
class ProgBar;
class QAction;
class QLabel;
class QScrollBar;
class DisplayFrame;
class OutputTablePicture;

// The output monitor: the level of every slot as bars with numbers, or as a numeric table, in DMX
// values or percent, and the bytes the output driver last produced. It only reads the console.
// The mixer reports each run; the monitor redraws at most once per display frame however many runs
// came, only the slots whose shown value changed, and not at all while hidden (it catches up when
// shown).
class OutputMonitorWindow : public QMainWindow, public DeviceOutputView {
    Q_OBJECT
public:
    enum class Layout { Bargraph, Numeric };

    explicit OutputMonitorWindow(Console& console, QWidget* parent = nullptr);

    Layout layoutMode() const { return layoutMode_; }
    // Twips from one slot's bar to the next: 240, or more where the font's numbers need it.
    int slotPitch() const { return pitch_; }
    bool dmxValuesShown() const;

    // Builds (once per slot) and shows the bars, level and number labels of slots 1..numChannels,
    // hides the numeric table and sizes the window to the row of bars. While the window is hidden
    // the bars are built when it is first shown.
    void drawBargraph();
    void hideBargraph();
    // Refreshes the display from dmxOut in the current layout.
    void updateDisplay();

    // DeviceOutputView
    bool deviceOutputOn() const override;
    void setDeviceOutputLine(const QString& text) override;
    void setMonitorCaption(const QString& caption) override;

signals:
    // After each refresh of the display.
    void refreshed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct SlotControls {
        ProgBar* bar;
        QLabel* level;
        QLabel* number;
    };

    void buildMenus();
    int slotRowBottom() const;
    void fitMinimumSize();
    QWidget* blockFor(int slot);
    void place(QWidget* control, int slot, int top);
    void buildSlotOne();
    void buildBars();
    void paintOnlyBlocksInView();
    void showSlotMark(int slot);
    SlotControls copyOfSlotOne(int slot);
    void scheduleRefresh();
    void refreshNow();
    void applyResizeRules();
    void showBargraphLayout();
    void showNumericLayout();
    void toggleDeviceOutput(bool on);
    void toggleDmxValues(bool on);
    int widthTwips() const;
    int heightTwips() const;

    Console& console_;
    Layout layoutMode_ = Layout::Bargraph;
    int pitch_ = 240;       // twips between slots: the layout's, or what the numbers' font needs
    int labelHeight_ = 0;   // pixels a line of the numbers' font takes
    QWidget* surface_ = nullptr;
    QLabel* lblMode_ = nullptr;
    QLabel* lblOut_ = nullptr;
    OutputTablePicture* picture_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QAction* deviceOutput_ = nullptr;
    QAction* dmxValues_ = nullptr;
    QAction* bargraph_ = nullptr;
    QAction* numeric_ = nullptr;
    std::vector<QWidget*> blocks_;
    std::vector<SlotControls> slots_;
    std::vector<int> shownValue_; // per slot, what its bar and label show; -1 unknown
    bool shownAsDmx_ = false;
    int barsShown_ = 0;
    bool barsPending_ = false;
    DisplayFrame* frame_ = nullptr;
    bool dirty_ = true;
};
