// The superspace step of the space-group test: the strings of intrinsic translations that
// complete the chosen (3+1)-dimensional symbol, ranked by the satellites they forbid.
#pragma once

namespace vorn {

// ich 0 a superspace group chosen (SgSymbol and the current phase's symmetry), 1 no candidate
// or none chosen, otherwise the dialog was cancelled.
void drsgtestssg4(int& ich);

}  // namespace vorn
