// The buttons of the progress window of a refinement pass: end after the cycle, cancel, or
// change the damping factor and the number of cycles.
#pragma once

namespace vorn {

// event 1 "%End", 2 "%Parameters", 3 cancel. Returns 1 when the pass must end at once.
int eventrefine(int& event, int& stopflag);

}  // namespace vorn
