/*
 * Selection rules that read and return plain channel lists. Every result is sorted and free of
 * duplicates and of channels below 1, whatever the incoming selection holds; tidy makes it so.
 */
#include "plan/PlanPick.h"

#include <algorithm>

namespace plan_pick {

namespace {

std::vector<int> tidy(std::vector<int> channels)
{
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    channels.erase(std::remove_if(channels.begin(), channels.end(), [](int c) { return c < 1; }),
                   channels.end());
    return channels;
}

} // namespace

std::vector<int> clicked(const std::vector<int>& selection, int channel, bool toggle)
{
    if (!toggle)
        return channel > 0 ? std::vector<int>{channel} : std::vector<int>{};
    // A Ctrl+click on empty space keeps the selection, tidied.
    if (channel < 1)
        return tidy(selection);
    std::vector<int> next = tidy(selection);
    const auto it = std::find(next.begin(), next.end(), channel);
    if (it != next.end())
        next.erase(it);
    else
        next.push_back(channel);
    // Tidied again so that an added channel lands in ascending order.
    return tidy(next);
}

std::vector<int> banded(const std::vector<int>& selection, const std::vector<int>& inBand, bool add)
{
    if (!add)
        return tidy(inBand);
    std::vector<int> next = selection;
    next.insert(next.end(), inBand.begin(), inBand.end());
    return tidy(next);
}

} // namespace plan_pick
