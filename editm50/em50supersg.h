// The three-dimensional space group of the supercell of a commensurate structure, for the
// present t-zero or tabulated over the t-zero values that matter.
#pragma once

namespace vorn {

// The supercell group and its origin shift left in infow (two lines); mode 0 also shows them.
// The phase comes back as it was, with ICommen 1.
void em50showsupersg(int mode);
// The table "Select supercell spacegroup": mode 0 the distinct supercell groups, mode 1 the
// origins of the group of tzero; tzero (t-zero of part 1) gets the row chosen.
void em50selectsupersg(int mode, float& tzero);

}  // namespace vorn
