// The key dialog of one parameter group: the keys written as a string of digits.
#pragma once
#include <string_view>

namespace vorn {

// keys(1..n), at most 50, edited in place; true when the dialog ended with Esc.
bool kist(int* keys, int n, std::string_view label, std::string_view title);

}  // namespace vorn
