// Gauss-Legendre quadrature.
#pragma once

namespace vorn {

// Nodes x(1..n), increasing, and weights w(1..n) for the integral from x1 to x2.
// A node whose Newton iteration does not settle within 100 steps is reported as an error
// and sets ErrFlag.
void gauleg(float x1, float x2, float* x, float* w, int n);

}  // namespace vorn
