#include "refine/powder/backgroundbases.h"

namespace vorn {

// P(k) = ((2k - 1) x P(k-1) - (k - 1) P(k-2))/k, written as P(k-2) + (x P(k-1) - P(k-2))(2 - 1/k).
float flegen(const float* c, float* f, float x, int n) {
  if (n < 1) return 0.f;
  f[0] = 1.f;
  float sum = c[0];
  if (n == 1) return sum;
  f[1] = x;
  sum += c[1] * x;
  for (int i = 3; i <= n; ++i) {
    const float k = float(i - 1);
    f[i - 1] = f[i - 3] + (x * f[i - 2] - f[i - 3]) * (2.f - 1.f / k);
    sum += c[i - 1] * f[i - 1];
  }
  return sum;
}

}  // namespace vorn
