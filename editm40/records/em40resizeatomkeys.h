// Resizing of an atom's key record for new descriptors, keeping the key of the extra
// parameter (which follows the static block) with it when the static block changes size.
#pragma once

namespace vorn {

// Size of the static block for ADP order o, without the extra parameter: 10 for o <= 2.
int em40staticsize(int o);
// shiftkiat with the keys carried group by group; nw(1..7) the new wave counts. The atom's
// descriptors are left to the caller. False after an Error (nothing changed).
bool em40resizeatomkeys(int i, int adp, int extra, int mult, const int* nw);

}  // namespace vorn
