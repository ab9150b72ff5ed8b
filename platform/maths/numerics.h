// Small numerical operations: the nearest integer, parabolic peak, Horner polynomial, binomial
// coefficient and linear interpolation in up to three dimensions.
#pragma once
#include <cmath>

namespace vorn {

// The nearest integer, halves away from zero (2.5 to 3, -2.5 to -3); a float comes in exactly.
inline int nint(double x) { return static_cast<int>(std::lround(x)); }

// Vertex (xp, fp) of the parabola through (x0 - dx, f1), (x0, f2), (x0 + dx, f3).
void vrchol(float x0, float dx, float f1, float f2, float f3, float& xp, float& fp);
// a(1) x^(n-1) + a(2) x^(n-2) + ... + a(n).
float polbyhorn(float x, const float* a, int n);
// n! / ((n - k)! k!) for 0 <= k <= n <= 20, from the factorial table.
float binomcoef(int n, int k);
// Linear (n = 1), bilinear (2) or trilinear (3) interpolation at the fractional coordinates
// t; the corner values f1..f8 are ordered with the first coordinate fastest.
float extrapollin(const float* t, int n, float f1, float f2, float f3, float f4, float f5,
                  float f6, float f7, float f8);

}  // namespace vorn
