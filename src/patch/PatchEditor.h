#pragma once

#include <QObject>
#include <QString>

class Console;
class SoftPatch;

// The selection and edit rules of the patch window: a row is picked in the grid, its fader number
// goes into the edit box, and whatever the edit box holds goes into that row and into the table in
// force at once. Key releases in the edit box step through the rows.
class PatchEditor : public QObject {
    Q_OBJECT
public:
    // Key codes of the released keys the editor tells apart.
    enum Key { KeyTab = 9, KeyEnter = 13, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };

    PatchEditor(SoftPatch& patch, Console& console, QObject* parent = nullptr);

    // Listing row of the current cell; 0 is the heading row, which is never edited.
    int currentRow() const { return currentRow_; }
    // What the edit box holds.
    const QString& editText() const { return editText_; }

    // A click in the grid on a listing row (1..N), in column 0 or 1: the fader cell of that row
    // becomes current and is selected.
    void clickCell(int listingRow, int column);
    // The edit box's text changed (typed or put there by a selection).
    void applyPatchEdit(const QString& text);
    // A key was released in the edit box.
    void patchKeyUp(int keyCode);

signals:
    // A row was selected: the grid shows it as current and highlighted, the edit box holds its
    // text, selected, with the keyboard focus.
    void cellSelected(int listingRow, const QString& text);

private:
    void selectPatchCell();

    SoftPatch& patch_;
    Console& console_;
    int currentRow_ = 0;
    QString editText_;
};
