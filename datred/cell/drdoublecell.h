// The seven cells of doubled volume of a cell, offered reduced in a menu.
#pragma once

namespace vorn {

// choice: 0 for no doubling, 1..7 for the doubled cells, < 0 when the menu was left. With a
// doubled cell chosen, cell becomes it (reduced) and trans (NDim x NDim) carries the change.
void drdoublecell(float* trans, float* cell, int& choice);

// The basis (a', b', c') of doubling k = 1..8 in the old basis, by columns.
void drdoublingmatrix(int k, float* t);

}  // namespace vorn
