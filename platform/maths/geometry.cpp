/*
 * Builds rotation and permutation matrices in column order and turns points in the plane, using
 * only its arguments and the degree conversion factor from konst.
 */
#include "platform/maths/geometry.h"

#include <cmath>

#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

namespace vorn {

// Rodrigues' rotation formula.
void setgenrot(float angle, const float* axis, int isgn, float* r) {
  const float c = std::cos(angle), s = std::sin(angle), c1 = 1.0f - c;
  const float x = axis[0], y = axis[1], z = axis[2];
  const float g = isgn < 0 ? -1.0f : 1.0f;
  // By columns.
  r[0] = g * (c + c1 * x * x);
  // A quarter turn about z with isgn = 1 gives r[1] = 1 and r[3] = -1, so x turns into y.
  r[1] = g * (s * z + c1 * y * x);
  r[2] = g * (-s * y + c1 * z * x);
  r[3] = g * (-s * z + c1 * x * y);
  r[4] = g * (c + c1 * y * y);
  r[5] = g * (s * x + c1 * z * y);
  r[6] = g * (s * y + c1 * x * z);
  r[7] = g * (-s * x + c1 * y * z);
  r[8] = g * (c + c1 * z * z);
}

void rotatepoints(float* x, float* y, int n, float xc, float yc, float angle) {
  if (angle == 0.0f || n < 1) return;
  const float a = angle * konst.ToRad;
  const float s = std::sin(a), c = std::cos(a);
  for (int i = 0; i < n; ++i) {
    // Both offsets are taken before x[i] is overwritten, since the new y needs the old x.
    const float px = x[i] - xc, py = y[i] - yc;
    x[i] = c * px - s * py + xc;
    y[i] = c * py + s * px + yc;
  }
}

void setpermutmat(float* p, int n, int icode, int& ich) {
  ich = 0;
  for (int i = 0; i < n * n; ++i) p[i] = 0.0f;
  int divisor = 1;
  for (int i = 1; i < n; ++i) divisor *= 10;
  int code = icode;
  for (int i = 1; i <= n; ++i) {
    // 231 with n = 3 gives d = 2, 3, 1. A code with a digit too many, such as 1231, gives 12 first
    // and is rejected.
    const int d = code / divisor;
    code -= d * divisor;
    divisor /= 10;
    if (d < 1 || d > 3 || d > n) {
      ich = 1;
      return;
    }
    p[(d - 1) * n + (i - 1)] = 1.0f;
  }
  // Each row now holds one 1, so a repeated digit shows in the column sums: 221 gives 1, 2 and 0.
  for (int j = 0; j < n; ++j) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += p[j * n + i];
    if (sum < 0.1f || sum > 1.1f) {
      ich = 1;
      return;
    }
  }
}

}  // namespace vorn
