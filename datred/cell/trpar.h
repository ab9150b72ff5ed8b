// Cell parameters transformed by a 3 x 3 matrix, accumulated into the NDim x NDim transformation.
#pragma once

namespace vorn {

// t (3 x 3 by columns); cell a, b, c, alpha, beta, gamma; trall NDim x NDim.
void trpar(const float* t, float* cell, float* trall);
// The same, and the NDim - 3 modulation vectors (columns of q) as rows times t; qone as well
// when there is exactly one vector.
void trparq(const float* t, float* cell, float* q, float* qone, float* trall);

}  // namespace vorn
