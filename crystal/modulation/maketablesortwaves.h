// The ortho matrix of one definition as lines of the table of atomic parameters.
#pragma once
#include <string_view>

namespace vorn {

// Rows 2..rows + 1 of a (leading dimension n), one line each on the open unit: the first line
// opens with header (blanks removed) and ";", row i is labelled "o" and i, and each of the 65
// harmonic functions gives ";" and the coefficient (3 decimals) when used, ";-" when not.
void maketablesortwaves(int unit, std::string_view header, const int* use, const float* a, int n,
                        int rows);

}  // namespace vorn
