#include "engine/EditHistory.h"

#include <algorithm>

EditHistory::EditHistory(ChangeMark& changedFlag, int depth, QObject* parent)
    : QObject(parent), changed_(changedFlag), depth_(std::max(1, depth))
{
}

EditHistory::~EditHistory() = default;

// A clear flag says the data is what the file holds, whatever the history thought.
void EditHistory::followFlag()
{
    if (!changed_)
        clean_ = index_;
}

void EditHistory::showState()
{
    changed_ = index_ != clean_;
    emit changed();
}

void EditHistory::record(std::unique_ptr<EditStep> step)
{
    if (!step || applying_)
        return;
    followFlag();
    // Marked changed at the saved state: the data changed in a way the history does not hold.
    if (changed_ && clean_ == index_)
        clean_ = -1;

    if (canRedo()) {
        steps_.erase(steps_.begin() + index_, steps_.end());
        if (clean_ > index_)
            clean_ = -1;
    }

    // The step on top takes a later edit of the same thing, unless it is the saved state.
    EditStep* top = index_ > 0 ? steps_[std::size_t(index_ - 1)].get() : nullptr;
    const QString key = step->mergeKey();
    if (top && !sealed_ && clean_ != index_ && !key.isEmpty() && top->mergeKey() == key && top->absorb(*step)) {
        if (top->changesNothing()) {
            steps_.pop_back();
            --index_;
        }
    } else {
        steps_.push_back(std::move(step));
        ++index_;
        if (count() > depth_) {
            steps_.erase(steps_.begin());
            --index_;
            clean_ = clean_ > 0 ? clean_ - 1 : -1;
        }
    }
    sealed_ = false;
    showState();
}

void EditHistory::seal() { sealed_ = true; }

QString EditHistory::undoText() const { return canUndo() ? steps_[std::size_t(index_ - 1)]->text() : QString(); }

QString EditHistory::redoText() const { return canRedo() ? steps_[std::size_t(index_)]->text() : QString(); }

bool EditHistory::undo() { return apply(false); }

bool EditHistory::redo() { return apply(true); }

bool EditHistory::apply(bool forward)
{
    if (forward ? !canRedo() : !canUndo())
        return false;
    followFlag();
    sealed_ = true;
    applying_ = true;
    if (forward)
        steps_[std::size_t(index_++)]->redo();
    else
        steps_[std::size_t(--index_)]->undo();
    applying_ = false;
    showState();
    return true;
}

void EditHistory::clear()
{
    steps_.clear();
    index_ = 0;
    // The caller clears the flag when what is in use now is what the file holds.
    clean_ = changed_ ? -1 : 0;
    sealed_ = true;
    emit changed();
}

void EditHistory::markClean()
{
    clean_ = index_;
    sealed_ = true;
    emit changed();
}

std::size_t EditHistory::bytes() const
{
    std::size_t total = 0;
    for (const auto& step : steps_)
        total += step->bytes();
    return total;
}
