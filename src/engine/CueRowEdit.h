#pragma once

#include "engine/CueTable.h"
#include "engine/EditStep.h"

// A cue recorded, recorded over or deleted: the one row that came, changed or went, and where.
// The other rows of the table are not touched, so the step holds a row or two whatever the show's
// size.
class CueRowEdit : public EditStep {
public:
    CueRowEdit(CueTable& table, QString text, CueTable::RowChange change);

    QString text() const override { return text_; }
    void undo() override { table_.applyRowChange(change_, true); }
    void redo() override { table_.applyRowChange(change_, false); }
    std::size_t bytes() const override;

private:
    CueTable& table_;
    QString text_;
    CueTable::RowChange change_;
};
