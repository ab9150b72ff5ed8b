// The standard setting of the test cell before the space-group search, and the sign convention
// of a single modulation vector with the centring vectors carried into the new setting.
#pragma once

namespace vorn {

// m: the last 3 x 3 transformation (by columns). The first non-zero component of q becomes
// positive and the rational part is brought into [0, 1), both into SgTrMat; the centring
// vectors of the current phase become W^-1 v modulo 1.
void drsgtestqpositive(const float* m);

// The conventional setting of SgCrSystem: SgCell, SgTrMat, SgQu and SgQuRat transformed, the
// crystal-system and unique-axis codes of the current phase set, SgCentring renumbered to its
// place in "PABCIRFX" and lattice its letter. changed 1 when a reverse rhombohedral setting
// was turned into the obverse one.
void drsgteststandard(int& changed, char& lattice);

}  // namespace vorn
