#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <vector>

class Console;
class DialogService;

// The cue table: a grid of text cells, row 0 the headings ("Cue", "Fade", "Title", "1".."n"),
// rows 1..R one cue each (R >= 1; column 0 cue number, 1 fade time, 2 title, 3+c the level of
// channel c+1). Cells are texts and nothing is parsed when stored. Data rows are kept in ascending
// order of the numeric value of their cue numbers by the operations that add or renumber cues.
//
// The table belongs to the console for the whole run; the cue list window only views it through
// CueTableModel. Every change is announced by the signals below, with "about to" signals before
// changes of shape so that a model can announce them properly.
class CueTable : public QObject {
    Q_OBJECT
public:
    struct Row {
        std::vector<QString> cells;
        bool marked = false; // the cue-number cell's light cyan mark: loaded into a scene
    };

    // One row recorded, re-recorded or deleted, as the edit history keeps it: where the row stood
    // before and after (0: it was not there), and what it held. The other rows keep their order.
    struct RowChange {
        int before = 0;
        int after = 0;
        Row oldRow;
        Row newRow;
    };

    explicit CueTable(Console& console);

    // ---- Row access ----------------------------------------------------------------------------
    int rowCount() const { return int(rows_.size()) - 1; } // data rows R, at least 1
    int columnCount() const { return columns_; }
    // Text of a cell; row 0 is the heading row. Cells outside the table read as empty.
    const QString& cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The operator's edit of a cell: as setCell, kept in the show's edit history. Typing into one
    // cell is one step until the history is sealed.
    void editCell(int row, int column, const QString& text);
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    // Inserts a row at position (1..R+1) holding the given cells (padded or cut to the columns).
    void insertRow(int position, std::vector<QString> cells = {});
    // Removes a data row. The table always keeps one data row: removing the only one empties it.
    void removeRow(int row);
    // Reorders rows 1..R by the numeric value of their cue numbers. Equal values (and texts that
    // are not numbers, which count as 0) keep their order. The current cell follows its row.
    void sort();
    // Replaces all data rows at once (an empty list leaves one empty row).
    void replaceRows(std::vector<Row> rows);
    // Takes the table to one side of a recorded row change (undo: toOld) and makes that row's
    // cue number the current cell. Records nothing.
    void applyRowChange(const RowChange& change, bool toOld);

    // The current cell: the cue list window's selection.
    int currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    void setCurrentCell(int row, int column);

    // The level texts "0".."100", shared so that a large table keeps one copy of each.
    static const QString& levelText(int level);

    // ---- Operations ------------------------------------------------------------------------------
    // Headings plus one empty data row, numChannels + 3 columns; current cell (1, 0).
    void resetCueTable();
    // Trims blanks off text (the caller's too) and returns the first row whose cue-number cell
    // equals it exactly, or -1. The current cell ends on column 0 of that row (or of row R).
    int findCueRow(QString& text);
    int findCueRow(const QString& text);
    // Loads a cue into Scene A or B: run-console texts, fader positions, one mixer run, the status
    // line and the cue's mark. An empty or unknown cue number does nothing.
    void loadSceneA(const QString& cueNumber);
    void loadSceneB(const QString& cueNumber);
    // Records cue from "A", "B" or "L" (the live output). See recordCue in the .cpp for "L".
    void recordCue(const QString& source, const QString& cueNumber, const QString& fadeTime,
                   const QString& title);
    // Asks for a cue number and deletes that cue; no message when it does not exist.
    void deleteCue(DialogService& dialogs);
    // Removes a data row and marks the show changed; false (and nothing changes) for row 0.
    // Recording and deleting are steps of the show's edit history.
    bool deleteCueRow(int row);
    // Copies each submaster's cue levels into subChannelLevel.
    void loadSubmasterScenes();
    // The same copy for one submaster; false when its cue is not in the table.
    bool loadSubmasterScene(int sub);
    // Copies the levels of data row `row` into submaster `sub`, each rounded to a whole percent.
    void copyLevelsToSubmaster(int row, int sub);

    // ---- Texts the cue list window shows beside the grid ----------------------------------------
    // Status line: "Cue: 5" on a pick, "Cue 5 Loaded into Scene A" after a load.
    const QString& statusText() const { return statusText_; }
    // "Cue 10 'Curtain call' recorded over: Ctrl+Z undoes" (no title part for a cue without one,
    // no Ctrl+Z part when the record could not be kept as an undo step).
    static QString recordedOverText(const QString& number, const QString& title, bool undoable);
    void setStatusText(const QString& text);
    // Window caption, "Cue Listing: <name> saved: <date>" once a show was loaded or saved.
    const QString& captionText() const { return captionText_; }
    void setCaptionText(const QString& text);
    // Tells the window that the show's name or date changed.
    void notifyShowTextsChanged() { emit textsChanged(); }

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void aboutToReorder();
    // newRowOfOldRow[i] is the new place of the row that was row i (index 0 is the heading row).
    void reordered(const QList<int>& newRowOfOldRow);
    void cellChanged(int row, int column);
    void rowCellsChanged(int row);
    void markChanged(int row);
    void currentCellChanged(int row, int column);
    void textsChanged();

private:
    // Sorts as sort() does; the new place of every old row, or an empty list when none moved.
    QList<int> sortRows();
    // The sort key of a row: the numeric value of its cue number.
    double keyOf(int row) const;
    // The first row whose key is not below `key` (R+1 when none): where the sort puts a new row
    // of that key, ahead of the rows of the same value. Only while inOrder_.
    int firstRowFrom(double key) const;
    // After row `row` came or changed its cue number: the order still holds if it sits between
    // its neighbours.
    void checkOrderAround(int row);
    bool isInOrder() const;
    void recordRowChange(const QString& text, RowChange change);
    void loadScene(const QString& cueNumber, bool sceneB);
    int liveLevel(int channelIndex) const;
    void setRowCells(int row, std::vector<QString> cells);
    std::vector<QString> fitted(std::vector<QString> cells) const;

    Console& console_;
    std::vector<Row> rows_; // rows_[0] is the heading row
    int columns_ = 3;
    // True while rows 1..R are known to be in the sort's order, so that a record finds its cue and
    // its place by binary search; false says only that it is not known.
    bool inOrder_ = true;
    int currentRow_ = 1;
    int currentColumn_ = 0;
    QString statusText_;
    QString captionText_;
};
