#pragma once

#include "engine/Console.h"
#include "submasters/SubmasterSettings.h"

#include <QObject>
#include <QString>
#include <array>
#include <vector>

class DialogService;

// The submaster bank's rules, without a widget: the columns the window created and what each of
// them shows, the page shown, the level scroller of each column (level = 255 - value), flash,
// Full/Zero, Independent/LTP, relabel and cue assignment, the count of submasters in use and the
// layout of the pages for a window width. The window shows this state and forwards the operator's
// clicks; the command line sets levels through setScrollerValue.
//
// Every level change made here goes through the scroller's value-change path, except All Full and
// All Zero, which write the levels directly. The columns show the submaster tables as they were at
// the last page selection or layout, and a show load lays the pages out again.
class SubmasterBank : public QObject {
    Q_OBJECT
public:
    // Width of one column (its label), in twips: the distance from one column to the next.
    static constexpr int kColumnPitch = 1185;
    static constexpr int kMaxCreatedBeyondFirst = 256;
    static constexpr int kMinWindowWidth = 3000;
    static constexpr int kTabMargin = 500;
    static constexpr int kFullValue = 0;   // scroller value of level 255
    static constexpr int kZeroValue = 255; // scroller value of level 0

    // What one column shows. Texts are the controls' captions.
    struct Column {
        QString label;        // lblSub
        QString scene;        // lblScene: the cue number
        QString level;        // lblLevel
        QString flashCaption; // cmdFlash: the submaster number
        int scroller = kZeroValue;
        int independent = 0;
        int ltp = 0;
        bool shown = false;
    };

    struct Tab {
        QString caption; // "1-8"
        QString key;     // "T1"
    };

    SubmasterBank(Console& console, DialogService& dialogs);

    // ---- Window build and layout ------------------------------------------------------------
    // Creates the columns for a screen of that width in twips: Int(width / 1185) + 1 of them, at
    // most 257, filled from submasters 0, 1, ...; page offset 0. Column 0 is shown, the others
    // wait for the layout. Runs each time a window is built.
    void buildColumns(double screenWidthTwips);
    // Lays the pages out for a window of that width in twips (held at 3000 or more): one tab per
    // page, the first page selected, columns that fit shown and filled, the caption.
    void layout(double windowWidthTwips);
    // Selects the page whose tab carries this key ("T9": the page starting at submaster 9) and
    // fills every column from the tables.
    void selectPage(const QString& key);
    void selectTab(int index);

    int pageOffset() const { return pageOffset_; }
    int subsPerPage() const { return subsPerPage_; }
    // Columns the window created (0 before the window is built).
    int columnCount() const { return int(columns_.size()); }
    // The window width the last layout held to (twips).
    double windowWidth() const { return windowWidth_; }
    const Column& column(int c) const { return columns_[std::size_t(c)]; }
    const std::vector<Tab>& tabs() const { return tabs_; }
    int currentTab() const { return currentTab_; } // -1: no tab
    const QString& caption() const { return caption_; }

    // ---- Levels ---------------------------------------------------------------------------------
    // The value-change path of column c's level scroller: value held within 0..255, level =
    // 255 - value, subLevel[pageOffset + c] := level, the column's level text, one mixer run,
    // views told. A column that does not exist, or whose submaster is not in use, is left alone.
    // A value the scroller already has changes nothing unless the level differs from it.
    void setScrollerValue(int column, int value);
    // Submaster `sub` (0-based) to a level 0..255, as a remote fader moves it: only a submaster in
    // use; the column showing it on the current page follows. No mixer run: the caller mixes once
    // after all the levels it sets. False when the submaster is not in use.
    bool setSubmasterLevel(int sub, int level);
    // The value of column c's scroller; -1 for a column that does not exist.
    int scrollerValue(int column) const;
    void full(int column) { setScrollerValue(column, kFullValue); }
    void zero(int column) { setScrollerValue(column, kZeroValue); }
    // All 256 levels to 255 (0), the columns with them, then one mixer run.
    void allFull() { setAllLevels(255); }
    void allZero() { setAllLevels(0); }
    // A flash button pressed (any mouse button) and released. While any button holds it, the
    // column is at full; the release of the last button held puts the scroller back where the
    // first press found it. Showing another page ends a flash still held.
    void flashDown(int column);
    void flashUp(int column, bool otherButtonsHeld = false);

    // ---- Settings of a column's submaster --------------------------------------------------------
    // Check box values 0 (clear) or 1 (ticked). Independent runs the mixer; LTP does not.
    void setIndependent(int column, int value);
    void setLtp(int column, int value);
    // Prompts for a new label / a cue number to assign. A cue number that is not in the cue table
    // assigns nothing and says so.
    void changeLabel(int column);
    void changeScene(int column);
    // Prompts for the number of submasters in use (8..256), then lays out again.
    void askNumberOfSubmasters();
    // Each of these edits that changes a submaster's settings or the count is a step of the show's
    // edit history; its undo puts the tables back, shows them and runs the mixer once.

    // What the show keeps of submaster `sub` (0-based) besides its level.
    SubmasterSettings settingsOf(int sub) const;
    // Puts those back (an undo or redo), shows them in the column showing `sub` and mixes once.
    void restoreSettings(int sub, const SubmasterSettings& settings);
    // Sets the count in use (an undo or redo), lays out again and mixes once.
    void restoreCount(int count);

signals:
    // One column shows something new.
    void columnChanged(int column);
    // Every column shows something new (page selection).
    void pageChanged();
    // Tabs, caption and every column are new (layout).
    void layoutChanged();

private:
    // Index of the submaster column c shows when it is in use and inside the tables, else -1.
    int submasterInUse(int column) const;
    void fillColumn(int column, int sub);
    void showLoadedTables();
    void setAllLevels(int level);
    // Writes a check box value into the table and the column; false when the column is not in use.
    bool setCheckBox(int column, int value, std::array<int, Console::kSubmasterCapacity>& table,
                     int Column::*shown);
    void endFlashes();
    void recordSettings(int sub, const SubmasterSettings& before, const QString& text);
    void applyScrollerValue(int column, int value);

    Console& console_;
    DialogService& dialogs_;
    std::vector<Column> columns_;
    std::vector<int> flashSaved_;
    std::vector<char> flashing_; // the column's flash button is held
    std::vector<Tab> tabs_;
    int currentTab_ = -1;
    int pageOffset_ = 0;
    int subsPerPage_ = 0;
    double windowWidth_ = 0;
    QString caption_ = QStringLiteral("Submasters");
};
