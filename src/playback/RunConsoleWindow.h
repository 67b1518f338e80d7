#pragma once

#include "platform/gui/ColourScheme.h"

#include <QWidget>

class Console;
class DisplayFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class RunConsole;

// The run console window (frmRun): the crossfader with the scene controls, Go, Back, Cut and the
// fade time, the grand master with blackout. It shows the console's run values and forwards every
// user event to RunConsole. Ctrl+G, Ctrl+B, Ctrl+C and Ctrl+O run Go, Back, Cut and Blackout from
// anywhere in the window, and the key still goes on to the control that has the focus.
//
// The window is a view: closing it changes nothing on stage (a running crossfade runs on, the
// masters, scenes and fade time stay), and the Window menu brings it back showing them.
class RunConsoleWindow : public QWidget {
    Q_OBJECT
public:
    RunConsoleWindow(RunConsole& runConsole, Console& console, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recolour(ColourScheme scheme);
    void buildCrossfaderFrame();
    void buildGrandMasterFrame();
    void connectControls();
    void watchKeysAndClicks();
    bool runControlKey(const QKeyEvent& key);
    void showMasters();
    void showTexts();
    void showBlackout();
    void showTime();

    RunConsole& run_;
    Console& console_;
    QSlider* crossfader_ = nullptr;
    QSlider* grandMaster_ = nullptr;
    QLabel* sceneA_ = nullptr;
    QLabel* sceneB_ = nullptr;
    QLabel* sceneNameA_ = nullptr;
    QLabel* sceneNameB_ = nullptr;
    QLabel* time_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QWidget* blackoutFrame_ = nullptr;
    DisplayFrame* frame_ = nullptr;
};
