#pragma once

#include "engine/ConsoleWindows.h"
#include "platform/Platform.h"
#include "windows/FadersCommand.h"
#include "windows/FadersWindow.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <functional>
#include <map>

class Console;
class ConsoleLifecycle;
class QWidget;
struct WindowGeometry;

// Show commands of the faders window's menus that belong to other modules; each is connected by
// the module that provides it. An unset command does nothing.
struct MenuHooks {
    std::function<void()> openShow;
    std::function<void()> save;
    std::function<void()> saveShow;
    std::function<void()> deleteCue;
    std::function<void()> nameOfShow;
    // The Run menu: the run console's playback, from every console window.
    std::function<void()> go;
    std::function<void()> back;
    std::function<void()> cut;
    std::function<void()> blackout;
    std::function<void()> hold;
};

// The console's windows: opens and closes the faders window (which starts and stops the console),
// shows, places and closes the other windows, and carries out the faders window's menu commands.
//
// The other windows are registered by name (window_names) with a factory; a window is created on
// first use, destroyed when it closes and created again when it is used after that. A window
// without a factory is left out everywhere, and its stored place is written back unchanged.
class WindowSet : public QObject, public ConsoleWindows {
    Q_OBJECT
  public:
    using Factory = std::function<QWidget*()>;

    WindowSet(Console& console, Platform platform, QObject* parent = nullptr);
    ~WindowSet() override;

    void setLifecycle(ConsoleLifecycle* lifecycle) { lifecycle_ = lifecycle; }
    MenuHooks& menuHooks() { return hooks_; }

    // ---- Windows built by other modules: the program registers one factory per name ----------
    // window_names::kOutputMonitor  [new OutputMonitorWindow(console)]
    // window_names::kRunConsole, kCueList, kPatch, kCommandLine, kSubmasters, kDevice, kShowControl,
    // kRemoteControl
    void registerWindow(const QString& name, Factory factory);
    // The window of that name if it is open now, else nullptr.
    QWidget* window(const QString& name) const;
    // Creates the window if it is not open, shows it and brings it to the front.
    QWidget* showWindow(const QString& name);
    // The window of that name, created hidden in its initial state if it is not open (nullptr once
    // shut-down has closed the other windows, until the faders window opens again).
    QWidget* ensureWindow(const QString& name);

    FadersWindow* fadersWindow() const { return faders_; }
    void arrangeAllWindows();

    // Closes the faders window as its close box does, but without asking to save anything (the
    // caller has kept what was unsaved), as soon as that is safe: open modal dialogs are
    // dismissed first, and a start-up or a handler waiting on a dialog finishes. A request that
    // comes before the window first opened closes it once it has.
    void requestClose();

    // ---- ConsoleWindows ------------------------------------------------------------------------
    void setFadersCaption(const QString& caption) override;
    void buildFadersWindow() override;
    void showStartupWindows() override;
    void applyPlacement(const WindowPlacement& placement) override;
    WindowPlacement currentPlacement() const override;
    void closeOtherWindows() override;
    void closeFadersWindow() override;
    void openFadersWindow() override;

  signals:
    // The faders window closed and was not opened again: the console has ended.
    void consoleEnded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onCommand(FadersCommand command);
    bool shutDown();
    void continueClose();
    void rememberPlace(const QString& name, const QWidget* window);
    static void place(QWidget* window, const WindowGeometry& geometry);
    static void placeFrame(QWidget* window, const QRectF& frame, QSize decorationPx);

    Console& console_;
    Platform platform_;
    ConsoleLifecycle* lifecycle_ = nullptr;
    MenuHooks hooks_;
    QPointer<FadersWindow> faders_;
    std::map<QString, Factory> factories_;
    std::map<QString, QPointer<QWidget>> windows_;
    WindowPlacement placement_;
    bool busy_ = false;
    bool everOpened_ = false;
    bool othersClosed_ = false; // from shut-down's closing of the other windows to the next start
    bool closeRequested_ = false; // a close that asks nothing (a termination signal)
    int baseLoopLevel_ = 0;
    QTimer closeRetry_;
};
