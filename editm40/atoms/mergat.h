// Merging of atoms of one type that coincide directly or through symmetry.
#pragma once

namespace vorn {

// klic 0 asks for the merging distance first (ich non-zero on Esc, nothing merged); otherwise
// merges at 0.1 A and leaves ich as it is. The earlier atom of a pair keeps the summed
// occupancy, the later one is deleted.
void mergat(int klic, int& ich);

}  // namespace vorn
