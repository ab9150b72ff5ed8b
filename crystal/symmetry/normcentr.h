// The two normal forms of translations: into the unit cell, and modulo the centring vectors.
#pragma once

namespace vorn {

// Y(k) = X(k) reduced into [0, 1); values within 0.0001 of 0 or 1 become exactly 0.
// X and Y may be the same array.
void od0do1(const float* X, float* Y, int N);
// T (NDim components) becomes the lexicographically smallest of its images under the
// centring vectors of composite part 1 of the current phase.
void normcentr(float* T);

}  // namespace vorn
