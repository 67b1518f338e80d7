#pragma once

#include "platform/gui/ColourScheme.h"

#include "platform/Platform.h"
#include "platform/gui/KeyPressTracker.h"
#include "playback/CueListController.h"

#include <QMainWindow>
#include <memory>

class Console;
class CueListGridModel;
class CueTableModel;
class FixedColumnTableView;
class QLabel;
class QLineEdit;
class ShowCommands;
class UndoMenu;

// The cue list window (frmCueList): the console's cue table in the grid MSFlexGrid1, the edit box
// txtSelected for the current cell, the status line and the show's name and date. It shows what
// CueListController says and forwards the user's clicks, keys, typing and menu commands to it.
//
// The grid's heading row is its horizontal header; the cue number column stays in place while the
// channel columns scroll sideways. The table lives in the console, so a window built again after
// it was closed shows the cues as they are.
class CueListWindow : public QMainWindow {
    Q_OBJECT
public:
    CueListWindow(Console& console, ShowCommands& shows, Platform platform, CueListController::Hooks hooks = {},
                  QWidget* parent = nullptr);
    ~CueListWindow() override;

    CueListController& controller() { return *controller_; }
    FixedColumnTableView* grid() const { return grid_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void connectGrid();
    int channelColumnWidth() const;
    void applyColumnWidths();
    void stretchToScreen();
    void layOutGrid();
    void showTexts();
    void showEditor();
    void startEdit();
    void followCurrentCell();
    void printListing();
    void editTiming();
    void showUndoState();

    Console& console_;
    Platform platform_;
    CueListController* controller_;
    CueTableModel* tableModel_;
    CueListGridModel* gridModel_;
    FixedColumnTableView* grid_ = nullptr;
    QLabel* showLabel_ = nullptr;
    QLabel* showName_ = nullptr;
    QLabel* showDate_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* editor_ = nullptr;
    KeyPressTracker keys_;
    std::unique_ptr<UndoMenu> undoMenu_;
    ColourScheme scheme_ = ColourScheme::Classic;
};
