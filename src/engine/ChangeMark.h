#pragma once

#include <functional>

// A "has unsaved changes" flag that reads and assigns like a bool and tells its owner of every
// assignment: each edit of the show sets it, so whoever keeps recovery copies or shows the unsaved
// mark learns of the edit without every module having to call them.
class ChangeMark {
public:
    explicit ChangeMark(std::function<void(bool)> onAssign) : onAssign_(std::move(onAssign)) {}
    ChangeMark(const ChangeMark&) = delete;

    ChangeMark& operator=(bool value)
    {
        value_ = value;
        if (onAssign_)
            onAssign_(value);
        return *this;
    }
    ChangeMark& operator=(const ChangeMark& other) { return *this = bool(other); }
    operator bool() const { return value_; }

private:
    bool value_ = false;
    std::function<void(bool)> onAssign_;
};
