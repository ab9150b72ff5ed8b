#include "crystal/maths/finter.h"

#include <algorithm>

namespace vorn {

float finter(float x, const float* f, float dx, int n) {
  if (n < 1) return 0.0f;
  const float t = x / dx + 1.0f;
  const int p = static_cast<int>(t);
  // The Lagrange weights prod (t - (p - 1 + k)) / (j - k) over k != j, written out; the
  // divisions by 1 and 2 are exact as products.
  const float a1 = t - static_cast<float>(p), a2 = t - static_cast<float>(p + 1),
              a3 = t - static_cast<float>(p + 2), a4 = t - static_cast<float>(p + 3);
  const float w1 = (-a2 * (a3 * -0.5f)) * (a4 / -3.0f);
  const float w2 = (a1 * -a3) * (a4 * -0.5f);
  const float w3 = ((a1 * 0.5f) * a2) * -a4;
  const float w4 = ((a1 / 3.0f) * (a2 * 0.5f)) * a3;
  auto at = [&](int i) { return f[std::clamp(i, 1, n) - 1]; };
  return (((0.0f + at(p) * w1) + at(p + 1) * w2) + at(p + 2) * w3) + at(p + 3) * w4;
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
