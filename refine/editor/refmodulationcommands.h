// The dialog "Modulation commands" of the refine command editor: structure-factor method,
// reflections and subsystems used, and the treatment of overlapping reflections.
#pragma once
#include <string>

namespace vorn {

void refmodulationcommands();

// The n from 1 to 20 for which n q is closest to integers (the first of equal sums).
int overlapproposal(const float* q);
// "(m1,m2,m3,-n)" with m(i) = n q(i) rounded half away from zero.
std::string overlapvector(const float* q, int n);

}  // namespace vorn
