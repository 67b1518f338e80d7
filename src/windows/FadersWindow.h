#pragma once

#include "engine/Console.h"
#include "platform/gui/ColourScheme.h"
#include "windows/FadersCommand.h"

#include <QMainWindow>
#include <functional>
#include <vector>

class DialogService;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;

// The console's main window (`frmMain`): two rows of faders, one column per channel, with the
// channel labels, level readouts and bump buttons, and the menus. A view of the console's fader
// bank and labels: every change goes through the Console and comes back through its signals.
class FadersWindow : public QMainWindow {
    Q_OBJECT
  public:
    FadersWindow(Console& console, DialogService& dialogs, QWidget* parent = nullptr);

    // Runs when the window is asked to close, before it goes: shut-down. A false answer (the
    // operator cancelled a question) keeps the window, and the console, running.
    void setShutDown(std::function<bool()> shutDown) { shutDown_ = std::move(shutDown); }

    // Builds the columns for the console's channel count, every fader as the console holds it.
    void buildColumns();
    int channelCount() const { return channels_; }

  signals:
    void commandChosen(FadersCommand command);
    // The window is closing: emitted once, after shut-down, before it goes away.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Column {
        QLabel* label = nullptr;
        QLabel* level = nullptr;
        QSlider* slider = nullptr;
        QFrame* led = nullptr;
        QPushButton* bump = nullptr;
    };
    enum class State { Running, Stopping, Stopped };

    void buildMenus();
    Column makeColumn(int index);
    void placeColumn(int index);
    void applyWindowSize();
    void scrollTo(int value);
    bool inStep() const { return console_.numChannels() == channels_; }
    void showFader(int index);
    void showLabel(int channel);
    void showReadoutColours();
    void showReadoutColour(int index);
    void recolour(ColourScheme scheme);
    void bump(int index, Qt::MouseButton button, bool press);
    void editLabel(int channelIndex);
    void showKindMenu(int channelIndex, const QPoint& at);
    void toggleDmxLevels();

    Console& console_;
    DialogService& dialogs_;
    QWidget* strip_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QAction* dmxLevels_ = nullptr;
    QAction* darkColours_ = nullptr;
    ColourScheme scheme_ = ColourScheme::Classic;
    std::vector<Column> columns_;
    std::vector<ReadoutColour> shownColour_;
    int channels_ = 0;
    State state_ = State::Running;
    std::function<bool()> shutDown_;
};
