#include "patch/PatchEditor.h"

#include "engine/Console.h"
#include "patch/SoftPatch.h"

PatchEditor::PatchEditor(SoftPatch& patch, Console& console, QObject* parent)
    : QObject(parent), patch_(patch), console_(console)
{
    // A refilled listing starts with the heading row current, so nothing is edited until a row is picked.
    connect(&patch_.listing(), &QAbstractItemModel::modelReset, this, [this] { currentRow_ = 0; });
    // An undo or redo shows the row it changed, selected, with its text in the edit box.
    connect(&patch_, &SoftPatch::rowRestored, this, [this](int row, const QString& text) {
        currentRow_ = row;
        editText_ = text;
        emit cellSelected(row, text);
    });
}

void PatchEditor::clickCell(int listingRow, int /*column*/)
{
    // Whichever column was clicked, the fader number cell of that row is the one edited.
    if (listingRow < 1 || listingRow > patch_.listing().rows())
        return;
    currentRow_ = listingRow;
    selectPatchCell();
}

void PatchEditor::selectPatchCell()
{
    patch_.history().seal(); // typing into this row is an edit of its own
    const QString text = patch_.listing().row(currentRow_).faderText;
    if (text != editText_)
        applyPatchEdit(text);
    emit cellSelected(currentRow_, text);
}

void PatchEditor::applyPatchEdit(const QString& text)
{
    editText_ = text;
    if (currentRow_ >= 1)
        patch_.setFaderText(currentRow_, text);
}

void PatchEditor::patchKeyUp(int keyCode)
{
    console_.patchChanged = true;
    if (console_.patchName == QStringLiteral("default 1:1 patch"))
        console_.patchName = QStringLiteral("new patch");
    const int lastRow = patch_.listing().rows();
    switch (keyCode) {
    case KeyTab:
    case KeyEnter:
    case KeyDown:
        if (currentRow_ != Console::kSlots && currentRow_ < lastRow) {
            ++currentRow_;
            selectPatchCell();
        }
        break;
    case KeyUp:
        if (currentRow_ > 1) {
            --currentRow_;
            selectPatchCell();
        }
        break;
    default:
        break;
    }
}
