// Change of the modulation vectors: new vectors as combinations of the old ones plus
// reciprocal-lattice vectors, carried into .m94, .m50, .m40 and the re-indexed .m91.
#pragma once

namespace vorn {

void drchngmodvec();

// The superspace coordinate matrix of the change (NDim x NDim by columns) for d vectors:
// g(3, i) the lattice part of new vector i, c(j, i) (element (i - 1) d + j) the coefficient of
// old vector j; c(j, i) stands at W(3 + i, 3 + j), so that x4'(i) = q'(i) . x.
void drmodvecmatrix(int d, const float* g, const float* c, float* w);

}  // namespace vorn
