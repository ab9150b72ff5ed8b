// The number code of the scan profiles of Siemens P4 files.
#pragma once
#include <string_view>

namespace vorn {

// The number that begins at position k (1-based) of line into n; k is left on the character
// after it. High characters count base 52 in front of one low character of base 42; a
// character that is neither in its place counts -1. False (n = 0) when the number is larger
// than an int holds.
bool siemensuncompress(std::string_view line, int& k, int& n);

}  // namespace vorn
