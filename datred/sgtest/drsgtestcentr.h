// The centring step of the space-group test: statistics of the reflections that each possible
// centring vector forbids, and the choice of the lattice centring in sgtest.
#pragma once

namespace vorn {

// SgCentring 1 P, 2 A, 3 B, 4 C, 5 I, 6 R obverse, 7 R reverse, 8 F, 9 X (the chosen vectors
// then in the centring of the current phase). ich 0 after Ok, non-zero after Esc or when the
// chosen vectors could not be closed.
void drsgtestcentr(int& ich);

}  // namespace vorn
