// Four-point Lagrange interpolation.
#pragma once

namespace vorn {

// Value at x of the function tabulated as f(k) at (k - 1) dx, k = 1..n. The four nodes are
// the table positions p..p+3 with p the whole part of x/dx + 1; positions past the ends of the
// table take the end value.
float finter(float x, const float* f, float dx, int n);

// Polynomial through (xs(j), f(j)), j = 1..4 (distinct abscissae), at x.
float finter4(const float* f, const float* xs, float x);

}  // namespace vorn
