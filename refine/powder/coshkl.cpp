/*
 * Multiplies both vectors by the current phase's reciprocal metric, then normalises their scalar
 * product by both lengths.
 */
#include <cmath>

#include "crystal/model/metrics.h"
#include "refine/powder/pwdcorrections.h"

namespace vorn {

float coshkl(const float* h, const float* u) {
  const int ph = metrics.KPhase;
  float v[3], w[3];
  for (int i = 1; i <= 3; ++i) {
    v[i - 1] = w[i - 1] = 0.f;
    for (int j = 1; j <= 3; ++j) {
      v[i - 1] += metrics.MetricRec(i, j, 1, ph) * h[j - 1];
      w[i - 1] += metrics.MetricRec(i, j, 1, ph) * u[j - 1];
    }
  }
  const float a = v[0] * h[0] + v[1] * h[1] + v[2] * h[2];
  const float b = w[0] * u[0] + w[1] * u[1] + w[2] * u[2];
  // These are squared lengths, so a vector shorter than about 0.0032 gives 0 instead of a
  // near-zero divisor.
  if (a <= 1e-5f || b <= 1e-5f) return 0.f;
  return (v[0] * u[0] + v[1] * u[1] + v[2] * u[2]) / std::sqrt(a * b);
}

}  // namespace vorn
