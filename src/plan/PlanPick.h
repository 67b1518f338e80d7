#pragma once

#include <vector>

// How clicks and rubber bands on the plan change the selection (channels in ascending order).
namespace plan_pick {

// A click on a symbol (channel 0: on no symbol). A plain click selects that symbol alone, or
// nothing; with Ctrl it adds the symbol to the selection or takes it out, and leaves the rest.
std::vector<int> clicked(const std::vector<int>& selection, int channel, bool toggle);
// A rubber band: the symbols it took in, in place of the selection or, with Ctrl, added to it.
std::vector<int> banded(const std::vector<int>& selection, const std::vector<int>& inBand, bool add);

} // namespace plan_pick
