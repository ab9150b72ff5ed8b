// Reduction of a linear system to reduced row-echelon form.
#pragma once

namespace vorn {

// a is m x n (leading dimension m), b has m elements; both are reduced in place so that the
// pivots are 1 with zeros above and below them. Elements within 1e-4 of zero count as zero.
void triangl(float* a, float* b, int m, int n);

}  // namespace vorn
