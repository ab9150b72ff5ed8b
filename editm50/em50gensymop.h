// Operators of the current phase from a generator string: one generator per rotation, with
// its axis, screw digits and translation letters, joined by ";".
#pragma once
#include <string>

namespace vorn {

// gen without its sign and lattice letter; tau the additional internal translation of each
// generator (by axis a, b, c when TauByGenerator is clear); ngen their number. Result 0, or
// 1 after the error was shown. The group is closed by completesym.
int em50gensymop(const std::string& gen, const float* tau, int ngen, bool askdelta);
// rm (n x n by columns) = 0 with the 3 x 3 rotation of kind (1 two-fold, 2 three-fold,
// 3 four-fold, 4 six-fold, 5 two-fold [110], 6 two-fold [1-10], 7 three-fold [111]) about
// axis (1 x, 2 y, 3 z) in its upper-left block.
void em50setgen(float* rm, int kind, int axis, int n);
// The dialog of the internal translations of one operator (rotation rm, translation s, NDim
// components): on Ok the typed components 4..NDim replace those of s.
void em50readdelta(const float* rm, float* s);
// Moves the origin of the current phase's operators by p (NDim components); an implied
// inversion that does not stay a centre is made explicit first.
void em50originshift(const float* p);

}  // namespace vorn
