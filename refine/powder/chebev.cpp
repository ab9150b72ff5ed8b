#include "refine/powder/backgroundbases.h"

namespace vorn {

// The sum by Clenshaw's recurrence (Press et al., Numerical Recipes, sect. 5.8), with the full
// weight on c(1); each basis value by the same recurrence on a single unit coefficient.
float chebev(const float* c, float* f, float x, int n) {
  if (n < 1) return 0.f;
  float d = 0.f, dd = 0.f;
  for (int j = n; j >= 2; --j) {
    const float next = c[j - 1] + 2.f * x * d - dd;
    dd = d;
    d = next;
  }
  const float sum = c[0] + x * d - dd;
  f[0] = 1.f;
  for (int j = 2; j <= n; ++j) {
    float e = 1.f, ee = 0.f;
    for (int r = 1; r <= j - 2; ++r) {
      const float next = 2.f * x * e - ee;
      ee = e;
      e = next;
    }
    f[j - 1] = x * e - ee;
  }
  return sum;
}

}  // namespace vorn
