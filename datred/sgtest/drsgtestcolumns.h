// The columns of the statistics rows that the steps of the space-group test list: obs/all
// counts and averages placed on the "/".
#pragma once
#include <string>

namespace vorn {

// Text a/b, blank-free, with the "/" in column col (1-based) of line; nothing when a does not
// fit before it.
void drsgtestplaced(std::string& line, const std::string& a, const std::string& b, int col);
// v with three decimals.
std::string drsgtestfixed3(float v);

}  // namespace vorn
