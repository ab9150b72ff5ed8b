// The powder reflection list .l99 of one phase read back into the R sums of the cycle, the
// Bragg sums, the Fo/Fc list and the control listings.
#pragma once

namespace vorn {

// status: what refloopbefore left for the last reflection (1 not used).
void refcalcrvalpwd(int phase, int& status);

}  // namespace vorn
