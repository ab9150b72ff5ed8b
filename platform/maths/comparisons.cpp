/*
 * Compares numbers, vectors and matrices, the array tests stopping at the first element that
 * fails.
 */
#include "platform/maths/comparisons.h"

#include <cmath>

namespace vorn {

bool eqrv(const float* a, const float* b, int n, float tol) {
  // The negated test makes a NaN count as unequal; a plain >= would let it pass.
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(a[i] - b[i]) < tol)) return false;
  return true;
}

bool eqrvm(const float* a, const float* b, int n, float tol) {
  for (int i = 0; i < n; ++i)
    if (!(std::fabs(a[i] + b[i]) < tol)) return false;
  return true;
}

bool eqiv(const int* a, const int* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool eqmod1(float a, float b, float tol) {
  // std::round takes halves away from zero, as nint does.
  const float d = std::fabs((a - std::round(a)) - (b - std::round(b)));
  // Near a half the remainders can differ by almost 1: 0.499 and 0.501 leave 0.499 and -0.499, so
  // d = 0.998 and, for tol = 0.01, the second test matches.
  return d < tol || d > 1.0f - tol;
}

bool matrealequnitmat(const float* a, int n, float tol) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (!(std::fabs(a[j * n + i] - (i == j ? 1.0f : 0.0f)) <= tol)) return false;
  return true;
}

}  // namespace vorn
