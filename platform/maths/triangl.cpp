#include "platform/maths/triangl.h"

#include <cmath>

namespace vorn {

namespace {
constexpr float tol = 0.0001f;
}

// Gauss-Jordan reduction with the first usable pivot: the systems are small and integral
// (symmetry restrictions, index conditions), so no magnitude pivoting is needed and the
// tolerance cleans rounding noise to exact zeros.
void triangl(float* a, float* b, int m, int n) {
  auto e = [a, m](int i, int j) -> float& { return a[(j - 1) * m + (i - 1)]; };
  int i = 1;
  for (int j = 1; j <= n && i <= m; ++j) {
    int k = i;
    for (; k <= m; ++k) {
      if (std::fabs(e(k, j)) > tol) break;
      e(k, j) = 0.0f;
    }
    if (k > m) continue;
    if (k != i) {
      for (int l = j; l <= n; ++l) {
        const float t = e(k, l);
        e(k, l) = e(i, l);
        e(i, l) = t;
      }
      const float t = b[k - 1];
      b[k - 1] = b[i - 1];
      b[i - 1] = t;
    }
    const float pivot = e(i, j);
    if (pivot != 1.0f) {
      const float pinv = 1.0f / pivot;
      e(i, j) = 1.0f;
      for (int l = j + 1; l <= n; ++l) e(i, l) *= pinv;
      b[i - 1] *= pinv;
    }
    for (int r = i + 1; r <= m; ++r) {
      const float f = e(r, j);
      e(r, j) = 0.0f;
      if (f == 0.0f) continue;
      for (int l = j + 1; l <= n; ++l) e(r, l) -= e(i, l) * f;
      b[r - 1] -= b[i - 1] * f;
    }
    ++i;
    if (i > n) break;
  }
  for (int j = m; j >= 2; --j) {
    int c = 1;
    for (; c <= n; ++c) {
      if (std::fabs(e(j, c)) > tol) break;
      e(j, c) = 0.0f;
    }
    if (c > n) continue;
    for (int r = 1; r < j; ++r) {
      const float f = e(r, c);
      e(r, c) = 0.0f;
      if (f == 0.0f) continue;
      for (int l = c + 1; l <= n; ++l) e(r, l) -= e(j, l) * f;
      b[r - 1] -= b[j - 1] * f;
    }
  }
}

}  // namespace vorn
