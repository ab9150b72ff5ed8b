/*
 * Evaluates small closed formulas without range checks: a parabola's vertex, a polynomial, a
 * binomial coefficient and nested linear interpolation.
 */
#include "platform/maths/numerics.h"

#include "platform/blocks/konst.h"

namespace vorn {

void vrchol(float x0, float dx, float f1, float f2, float f3, float& xp, float& fp) {
  const float num = 0.5f * (f3 - f1);
  const float den = 2.0f * f2 - f3 - f1;
  // Points on a straight line have no vertex and give back (x0, f2); values 1, 3, 2 give t = 0.5 /
  // 3.
  const float t = den == 0.0f ? 0.0f : num / den;
  xp = x0 + t * dx;
  fp = f2 + 0.5f * t * num;
}

float polbyhorn(float x, const float* a, int n) {
  // Needs n >= 1.
  float p = a[0];
  for (int i = 1; i < n; ++i) p = a[i] + p * x;
  return p;
}

float binomcoef(int n, int k) {
  return konst.Factorial[n] / (konst.Factorial[n - k] * konst.Factorial[k]);
}

float extrapollin(const float* t, int n, float f1, float f2, float f3, float f4, float f5,
                  float f6, float f7, float f8) {
  const float a = f1 + t[0] * (f2 - f1);
  // Leaving early means t needs only n elements.
  if (n < 2) return a;
  const float b = f3 + t[0] * (f4 - f3);
  const float c = a + t[1] * (b - a);
  if (n == 2) return c;
  const float d = f5 + t[0] * (f6 - f5);
  const float e = f7 + t[0] * (f8 - f7);
  const float g = d + t[1] * (e - d);
  return c + t[2] * (g - c);
}

}  // namespace vorn
