/*
 * Interpolates a tabulated radial function at one point: radialtab picks four neighbouring nodes
 * and their weights, lets loginter try the logarithms of the values, and falls back on finter.
 */
#include "crystal/maths/radialinter.h"

#include <algorithm>
#include <cmath>

#include "crystal/maths/finter.h"

namespace vorn {

bool loginter(const float* v, const float* w, float& out) {
  const float s = v[0] > 0.f ? 1.f : -1.f;
  float l[4];
  for (int j = 0; j < 4; ++j) {
    const float a = s * v[j];
    // A repeated value fails the strict fall, so nodes clamped at the table end go to the
    // polynomial: with n = 10 and p = 8 the values are those of positions 8, 9, 10, 10.
    if (!(a > 0.f) || (j > 0 && !(a < s * v[j - 1]))) return false;
    l[j] = std::log(a);
  }
  // Convex up to rounding and the slight bend of a Slater tail; near a node the logarithm
  // bends down steeply.
  const float bend = 0.02f * std::fabs(l[3] - l[0]);
  if (l[2] - 2.f * l[1] + l[0] < -bend || l[3] - 2.f * l[2] + l[1] < -bend) return false;
  out = s * std::exp(l[0] * w[0] + l[1] * w[1] + l[2] * w[2] + l[3] * w[3]);
  return true;
}

float radialtab(float x, const float* f, float dx, int n) {
  if (n >= 1) {
    const float t = x / dx + 1.0f;
    const int p = static_cast<int>(t);
    const float d = t - static_cast<float>(p), d1 = d - 1.f, d2 = d - 2.f, d3 = d - 3.f;
    const float w[4] = {d1 * d2 * d3 * (-1.f / 6.f), d * d2 * d3 * 0.5f, d * d1 * d3 * -0.5f,
                        d * d1 * d2 * (1.f / 6.f)};
    float v[4];
    for (int j = 0; j < 4; ++j) v[j] = f[std::clamp(p + j, 1, n) - 1];
    float out;
    if (loginter(v, w, out)) return out;
  }
  return finter(x, f, dx, n);
}

}  // namespace vorn
