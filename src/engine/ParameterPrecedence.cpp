#include "engine/ParameterPrecedence.h"

#include <algorithm>

void ParameterPrecedence::reset()
{
    primed_ = false;
    sceneValue_.clear();
    sceneStamp_.clear();
    subLevel_.clear();
    subStamp_.clear();
    active_.clear();
}

void ParameterPrecedence::beginRun(int channels, const int* level, const int* independent, int count)
{
    ++run_;
    const auto n = std::size_t(std::max(channels, 0));
    if (sceneValue_.size() != n) {
        sceneValue_.assign(n, -1);
        sceneStamp_.assign(n, 0);
    }
    const auto subs = std::size_t(std::max(count, 0));
    if (subLevel_.size() != subs) {
        subLevel_.assign(level, level + subs);
        subStamp_.assign(subs, 0);
        primed_ = true;
    } else if (!primed_) {
        std::copy(level, level + subs, subLevel_.begin());
        std::fill(subStamp_.begin(), subStamp_.end(), 0);
        primed_ = true;
    }
    active_.clear();
    for (std::size_t j = 0; j < subs; ++j) {
        if (level[j] != subLevel_[j]) {
            subLevel_[j] = level[j];
            if (level[j] > 0)
                subStamp_[j] = run_;
        }
        if (level[j] > 0 && independent[j] != 1)
            active_.push_back(int(j));
    }
    std::stable_sort(active_.begin(), active_.end(), [this](int a, int b) {
        const auto sa = subStamp_[std::size_t(a)], sb = subStamp_[std::size_t(b)];
        return sa != sb ? sa > sb : a > b;
    });
}

std::uint64_t ParameterPrecedence::noteScene(int index, int value)
{
    const auto i = std::size_t(index);
    if (sceneValue_[i] != value) {
        // A channel seen for the first time was moved by nobody.
        sceneStamp_[i] = sceneValue_[i] < 0 ? 0 : run_;
        sceneValue_[i] = value;
    }
    return sceneStamp_[i];
}
