// The harmonic ADP of the atoms between the stored form (B for isotropic atoms, beta for
// anisotropic ones) and U, in which the structure editor shows them.
#pragma once

namespace vorn {

// dir 0: stored form to U, otherwise back. i: one atom slot, i < 1 every atom of the current
// phase. Only the six harmonic values change.
void em40switchbetau(int dir, int i);

}  // namespace vorn
