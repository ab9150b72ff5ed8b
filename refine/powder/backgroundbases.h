// Bases of the refinable powder background: each returns sum c(i) f(i) and writes the basis
// values f(1..n), the derivatives of the background with respect to its coefficients. For
// n < 1 they return 0 and leave f as it was.
#pragma once

namespace vorn {

// Legendre polynomials P(i-1)(x), x in -1..1.
float flegen(const float* c, float* f, float x, int n);
// Chebyshev polynomials T(i-1)(x) of the first kind, x in -1..1, c(1) with its full weight.
float chebev(const float* c, float* f, float x, int n);
// Cosine series 1, cos x, cos 2x, ...
float cosbackg(const float* c, float* f, float x, int n);

}  // namespace vorn
