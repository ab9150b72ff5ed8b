// Internal coordinates of a point of three-dimensional space.
#pragma once

namespace vorn {

// x4(i) = q_i . x for i = 1..NDimI with the modulation vectors of composite part isw of the
// current phase; x4(1..3) = 0 when the phase has no internal dimension.
void qbyx(const float* x, float* x4, int isw);

}  // namespace vorn
