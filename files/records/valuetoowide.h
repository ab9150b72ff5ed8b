// The Error of a value that does not fit its field in a structure file.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// "the value is too large to be written to FILE" (M40, M41, M50); the second line names the
// owner (an atom, a molecule or "phase X"; blank when none), the parameter, the value and its
// field ("f11.4", "of 9 columns"). Copied to the listing when tolisting is 1; ErrFlag 1.
void valuetoowide(std::string_view file, std::string_view owner, std::string_view parameter, float value,
                  std::string_view field, int tolisting);

// While quiet, the Error is not shown: the first refused value is kept ("NAME = VALUE in FILE")
// for a caller that reports it in its own Error (a refinement that diverged); ErrFlag is 1 as
// before. Setting the switch clears what was kept.
void setvaluetoowidequiet(bool quiet);
const std::string& valuetoowiderefused();

// The first of n values that its field (an F descriptor such as "f11.4") shows as asterisks,
// 1-based; 0 when all fit.
int valuesoverflow(std::string_view field, const float* values, int n);

}  // namespace vorn
