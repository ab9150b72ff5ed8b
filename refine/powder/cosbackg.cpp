/*
 * Sums a cosine series in one pass, storing each basis value before its coefficient weights it.
 */
#include "refine/powder/backgroundbases.h"

#include <cmath>

namespace vorn {

float cosbackg(const float* c, float* f, float x, int n) {
  if (n < 1) return 0.f;
  f[0] = 1.f;
  float sum = c[0];
  for (int i = 2; i <= n; ++i) {
    f[i - 1] = std::cos(float(i - 1) * x);
    sum += c[i - 1] * f[i - 1];
  }
  return sum;
}

}  // namespace vorn
