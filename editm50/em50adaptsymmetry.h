// The operators of the current phase carried to a new dimension of the superspace.
#pragma once

namespace vorn {

// d0: the dimension of the stored operators; NDim already holds the new one. Every operator
// keeps the block both dimensions share and gets internal rows that fit the modulation vectors
// of the Cell page; an operator without them is dropped. Waits (nothing changed) while a
// vector field is empty; the group symbol is identified afresh.
void em50adaptsymmetry(int d0);

}  // namespace vorn
