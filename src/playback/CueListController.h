#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class Console;
class CueTable;
class DialogService;
class HelpViewer;
class ShowCommands;

// Background of a cell of the cue list grid.
enum class CueCellColour { Default, Yellow, LightCyan };

// What the cue list window does, without the window: picking and editing cells of the console's
// cue table, the level check on leaving a cell, the keys, loading a cue into the dark scene,
// recording and deleting cues, and the menu commands. The window forwards its events here and
// shows what this class says (cell colours, the edit box, the status line and the caption).
//
// Rows and columns are cue-table rows (1..R, row 0 the headings) and columns (0 the cue number).
class CueListController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Cue Listing";
    static constexpr const char* kHelpTopic = "::/cuelist_window.htm";
    static constexpr const char* kLevelMessage = "Level must be between 0 and 100";
    static constexpr const char* kHelpMessage = "Could not open Lanternworks.chm help file";
    static constexpr const char* kSavePrompt = "Save as Cue Number: ";
    static constexpr const char* kSaveTitle = "Record Cue";

    // Commands that belong to the window set rather than to this window.
    struct Hooks {
        std::function<void()> exitConsole;
        std::function<void()> arrangeAllWindows;
    };

    CueListController(Console& console, DialogService& dialogs, HelpViewer& help, ShowCommands& shows,
                      Hooks hooks = {}, QObject* parent = nullptr);

    CueTable& table() const;

    // ---- Grid events -------------------------------------------------------------------------------
    // The user moves the current cell (a mouse press on a cell): the cell left is checked first.
    void moveCurrentCell(int row, int column);
    // A click: column 0 picks the cue, any other column edits the cell.
    void clickCell(int row, int column);
    // A double click: in column 0 the cue goes into the scene that is not live.
    void doubleClickCell(int row, int column);

    // ---- Keys and the edit box -----------------------------------------------------------------------
    // A key released anywhere in the window (Qt key code). Enter, Right and Left move; no other key
    // is handled. Auto-repeated releases are the window's to drop.
    void keyReleased(int key);
    // A key released in the edit box: the show has changed.
    void editorKeyReleased();
    // The user changed the edit box's text.
    void editorTextEdited(const QString& text);

    // ---- Menu commands -------------------------------------------------------------------------------
    void saveCue();
    void deleteCue();
    // Edit > Undo and Redo: the show's edit history, wherever the edit was made.
    void undo();
    void redo();
    void openShow();
    // Save writes the show to its own file; Save Show As asks where.
    void save();
    void saveShow();
    void exitConsole();
    void arrangeAllWindows();
    void showHelp();

    // ---- What the window shows -----------------------------------------------------------------------
    CueCellColour cellColour(int row, int column) const;
    const QString& editorText() const { return editorText_; }
    bool editorHighlighted() const { return editorHighlighted_; }
    QString statusText() const;
    QString caption() const;
    QString showName() const;
    QString showDate() const;

signals:
    // A cell's colour may have changed.
    void cellColourChanged(int row, int column);
    // The edit box's text or colour changed.
    void editorChanged();
    // The edit box takes the keyboard focus with its whole text selected (a cell is being edited).
    void editStarted();
    // The status line, caption, show name or date changed.
    void textsChanged();

private:
    using Cell = std::pair<int, int>;

    void leaveCell();
    void highlightCell();
    void setHighlight(std::optional<Cell> cell);
    void setEditor(const QString& text, bool highlighted);
    void moveBy(int columns);
    void onTableCurrentCellChanged();
    void dropHighlight();
    void showCurrentCellText();

    Console& console_;
    DialogService& dialogs_;
    HelpViewer& help_;
    ShowCommands& shows_;
    Hooks hooks_;
    std::optional<Cell> highlighted_; // the yellow cell
    QString editorText_;
    bool editorHighlighted_ = false;
    bool moving_ = false; // this class is moving the table's current cell itself
};
