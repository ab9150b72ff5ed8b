// The limits of eight groups of equal counts, as the reflection files keep them for the control
// listings of sin(th)/lambda and of intensity.
#pragma once
#include <vector>

namespace vorn {

// Upper limits of eight groups of equal counts of the values v (sorted in place, at least
// eight): lim[7] the largest plus top, lim[j-1] midway across the j-th eighth.
void eighthlimits(std::vector<float>& v, float top, float* lim);

}  // namespace vorn
