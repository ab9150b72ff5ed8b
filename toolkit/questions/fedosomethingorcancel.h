// A titled row of the caller's buttons followed by "%Cancel".
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// labels(1..n) (LABELS points at element 1). Returns the number of the button pressed, 0 for
// "%Cancel" or when the box ends without a button. Without graphics the title goes to the
// console, the program waits for Enter and 0 is returned.
int fedosomethingorcancel(std::string_view title, const std::string* labels, int n);

}  // namespace vorn
