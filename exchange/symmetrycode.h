// Marks of the atoms of a distance table transformed by a symmetry operation: the operations
// numbered in the order of first use (at most 20), shown as "^iii^", and their footnotes.
#pragma once
#include <string>

namespace vorn::exchange {

// Empties the list.
void symmetrycodereset();
// mark receives the mark of the code "n_klm" (8 characters): blank for "." or a blank code
// or one that cannot be read, "^?^" when the list is full.
void symmetrycodegetfromcif(const std::string& code, std::string& mark);
// A line of one blank, then per listed operation "(numeral)" padded to 20 and its triplet;
// the list is emptied.
void symmetrycodeoutput(int unit);

}  // namespace vorn::exchange
