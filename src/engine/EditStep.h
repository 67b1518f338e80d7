#pragma once

#include <QString>
#include <cstddef>

// One edit of the show or the patch, kept so that it can be taken back. A step is recorded once
// the edit is made; undo() puts the data back as it was before the edit and redo() as the edit
// left it. Neither records anything or marks anything changed: the history does that.
class EditStep {
public:
    virtual ~EditStep() = default;

    // What the Edit menu calls it ("Record Cue 5"): the menu reads "Undo " and this.
    virtual QString text() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;

    // Edits of one thing made one after another (typing into one cell, a key at a time) become
    // one step: a key that is not empty names that thing. absorb() takes the result of a later
    // step of the same key and kind; false when it cannot.
    virtual QString mergeKey() const { return {}; }
    virtual bool absorb(EditStep& later)
    {
        (void)later;
        return false;
    }
    // True when the step no longer changes anything (a cell typed into and typed back).
    virtual bool changesNothing() const { return false; }

    // Memory the step holds, roughly, for the history's figures.
    virtual std::size_t bytes() const = 0;
};
