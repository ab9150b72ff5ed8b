// Tools -> Transformations -> Origin shift transform: the structure of the current phase moved
// by a shift vector, its operators rewritten for the new origin.
#pragma once

namespace vorn {

// The operators of the current phase (part 1) for the origin moved by p (NDim components):
// translations t + p - R p, inversion partners written out when the inversion is implied, and
// the list reduced again when an inversion lands on the origin. sgshift loses p.
void originshiftoperators(const float* p);
void originshift();

}  // namespace vorn
