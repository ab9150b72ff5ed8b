// The parser of an index condition of the dontuse and scale commands, such as "h+k=2n" or
// "l=2n+1": sum of coef(t) x index(ind(t)) equal to constant, or congruent to it modulo
// modulus when modulus is non-zero.
#pragma once
#include <string_view>

namespace vorn {

// names: the six index letters ("hklmnp"); ind(t) is 1..6. A failed parse leaves 10 in coef[0].
// coef, ind: six elements each.
void rovnice(std::string_view text, std::string_view names, int* coef, int* ind, int& constant,
             int& modulus);

// The value of the decimal digits that start at position k (1-based), 1 when there are none.
// k is left on the first character that is not a digit, or on the last character when the text
// ends with digits (atend then true).
int numstr(std::string_view text, int& k, bool& atend);

}  // namespace vorn
