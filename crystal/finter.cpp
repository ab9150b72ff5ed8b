/*
 * Four-point Lagrange interpolation, in finter on an evenly spaced table starting at x = 0, in
 * finter4 on four distinct abscissae.
 */
#include "crystal/finter.h"

#include <algorithm>

namespace vorn {

float finter(float x, const float* f, float dx, int n) {
  if (n < 1) return 0.0f;
  const float t = x / dx + 1.0f;
  const int p = static_cast<int>(t);
  float sum = 0.0f;
  for (int j = 1; j <= 4; ++j) {
    float weight = 1.0f;
    for (int k = 1; k <= 4; ++k)
      if (k != j) weight *= (t - static_cast<float>(p - 1 + k)) / static_cast<float>(j - k);
    // For x = 1.25 and dx = 0.5, t is 3.5 and entries 3..6 are used; beyond the table the end
    // value is repeated.
    sum += f[std::clamp(p - 1 + j, 1, n) - 1] * weight;
  }
  return sum;
}

float finter4(const float* f, const float* xs, float x) {
  float sum = 0.0f;
  for (int j = 0; j < 4; ++j) {
    float weight = 1.0f;
    for (int k = 0; k < 4; ++k)
      if (k != j) weight *= (x - xs[k]) / (xs[j] - xs[k]);
    sum += f[j] * weight;
  }
  return sum;
}

}  // namespace vorn
