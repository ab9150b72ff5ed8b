// Counts of the refined parameters for the normal matrix of a run.
#pragma once

namespace vorn {

// From the keys over the ranges of npcom: NPar, NParPwd, NMatEl, NParPos and NParPhase. In a
// powder run with "dolebail" the atoms and molecules are taken out of the refinement first.
void refsetmatrixlimits();

}  // namespace vorn
