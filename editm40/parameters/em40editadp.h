// The dialogs of an atom's anharmonic ADP terms and of its multipole parameters.
#pragma once

namespace vorn {

// "Edit ADP parameters" of atom i (order 3..6, first its first key), at height y + 5 (y < 0:
// centred).
void em40editadp(int i, int order, int first, float y);
// Rows nedw.., ncrw.. into the n order-o terms of atom i and their keys.
void em40readnewadp(int i, int first, int nedw, int ncrw, int o, int n);
// "Edit multipole parameters" of atom i; mult1 is its multipole level + 1.
void em40editmultipole(int i, int mult1, int first, float y);

}  // namespace vorn
