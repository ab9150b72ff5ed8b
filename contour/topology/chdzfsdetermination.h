// The zero-flux surface of the atom being integrated and the quadrature of one phi-slice of
// its basin.
#pragma once

namespace vorn {

// RZfs of intprop for atom IAtInt on the grid of the current pass, with the three distance
// lines in the listing. ErrFlag set after an interrupt.
void chdzfsdetermination();
// The 60 sums of slice iphi of the current pass; wtheta the NTheta weights in theta.
void chdintthr(int iphi, float* sums, const float* wtheta);

}  // namespace vorn
