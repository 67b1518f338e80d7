#pragma once

#include "engine/ChangeMark.h"
#include "engine/EditStep.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// Undo and redo of edits: the steps made since the show (or the patch) was loaded, the newest on
// top, at most `depth` of them (the oldest go first). Each step holds only what its edit changed.
//
// The history keeps the changed flag it is given in step with the data: recording marks it, and
// an undo or redo that comes back to the state last saved or loaded clears it. A flag found clear
// means that the data is what the file holds (a load or a save said so), so that state becomes the
// saved one; a flag found set at the saved state means something the history does not hold
// changed the data, so no later undo clears the flag again until the next save.
class EditHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDepth = 100;

    explicit EditHistory(ChangeMark& changedFlag, int depth = kDefaultDepth, QObject* parent = nullptr);
    ~EditHistory() override;

    // Takes an edit already made. An edit of the same thing as the step on top, made before the
    // history was sealed, joins that step. Steps that had been undone are dropped. Ignored while
    // an undo or redo is being applied.
    void record(std::unique_ptr<EditStep> step);
    // The next edit starts a step of its own (the operator moved on to another cell).
    void seal();

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < int(steps_.size()); }
    // Names of the steps Undo and Redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;
    // False when there is nothing to undo (redo).
    bool undo();
    bool redo();

    // Forgets every step (a show or patch was loaded): nothing to undo or redo.
    void clear();
    // The data is what the file now holds (it was saved).
    void markClean();

    int count() const { return int(steps_.size()); }
    // Steps applied: count() minus the steps undone.
    int index() const { return index_; }
    int depth() const { return depth_; }
    // Memory the steps hold, roughly.
    std::size_t bytes() const;

signals:
    // After every record, undo, redo, clear and seal that changed what Undo or Redo would do.
    void changed();

private:
    bool apply(bool forward);
    void followFlag();
    void showState();

    ChangeMark& changed_;
    int depth_;
    std::vector<std::unique_ptr<EditStep>> steps_;
    int index_ = 0;
    // Steps applied when the data was last what the file holds; -1 when no state of the history is.
    int clean_ = 0;
    bool sealed_ = true;
    bool applying_ = false;
};
