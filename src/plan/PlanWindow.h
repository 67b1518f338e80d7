#pragma once

#include "plan/PlanGeometry.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Console;
class DialogService;
class DisplayFrame;
class PlanCanvas;
class PlanEditor;
class Printer;
class QAction;
class QLabel;
class QSlider;
class StagePlan;
class UndoMenu;

// The stage plan window (`frmPlan`): the venue picture with a symbol per channel glowing with its
// output. A click, Ctrl+click or rubber band selects channels for the command line; the level
// control sets the selection in the live scene. In edit mode the symbols are dragged, aligned and
// spaced, each change one step of the show's undo history. Print Plot prints it as a lighting plot.
// It only shows and forwards: the plan model moves symbols, the command line owns the selection and
// sets levels, the plot lays out the printed page.
class PlanWindow : public QMainWindow {
    Q_OBJECT
public:
    struct Hooks {
        // The channels selected on the plan become the command line's selection.
        std::function<void(const std::vector<int>&)> select;
        // The selection at this level (percent) in the live scene.
        std::function<void(int)> setLevel;
    };

    // Shows and edits the console's plan.
    PlanWindow(Console& console, DialogService& dialogs, Printer& printer, Hooks hooks,
               QWidget* parent = nullptr);
    ~PlanWindow() override;

    PlanCanvas* canvas() const { return canvas_; }
    // The command line's selection changed (a command named channels): shown, and not sent back.
    void showCommandSelection(const std::vector<int>& channels);

private:
    void buildMenus();
    void buildLevelBar();
    void select(const std::vector<int>& channels);
    void showSelection();
    void choosePicture();
    void printPlot();
    // The plan changed (an edit, its undo, a load): a picture other than the one shown is read.
    void showPlan();
    // Reads the plan's picture; a picture that cannot be used is said once and left out.
    void loadPicture();
    void showChannels();
    QAction* addCommand(QMenu* menu, const char* caption, const char* name, std::function<void()> run);

    StagePlan& plan_;
    Console& console_;
    DialogService& dialogs_;
    Printer& printer_;
    Hooks hooks_;
    PlanCanvas* canvas_ = nullptr;
    std::unique_ptr<PlanEditor> editor_;
    QString shownPicture_; // the picture last read (shown or found wanting)
    QImage picture_;       // as read; null when there is none or it was found wanting
    DisplayFrame* frame_ = nullptr;
    QSlider* level_ = nullptr;
    QLabel* levelText_ = nullptr;
    QLabel* selectionText_ = nullptr;
    QAction* snap_ = nullptr;
    std::vector<QAction*> editCommands_;
    std::unique_ptr<UndoMenu> undoMenu_;
};
