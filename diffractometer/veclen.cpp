/*
 * Evaluates lengths, cosines and a projection as products with a 3x3 metric tensor, looked up
 * afresh at each call for the phase in metrics.KPhase, so results follow a change of phase.
 */
#include "diffractometer/veclen.h"

#include <algorithm>
#include <cmath>

#include "crystal/model/metrics.h"

namespace vorn {

namespace {

const float* metric(int kind) {
  const int kp = metrics.KPhase;
  return kind == 0 ? &metrics.MetricDir(1, 1, 1, kp) : &metrics.MetricRec(1, 1, 1, kp);
}

double product(const float* u, const float* v, int kind) {
  const float* g = metric(kind);
  double s = 0.;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += double(u[i]) * g[i + 3 * j] * v[j];
  return s;
}

}  // namespace

float veclen(const float* v, int kind) { return static_cast<float>(std::sqrt(std::max(0., product(v, v, kind)))); }

float sgn(float x) { return x > 0.f ? 1.f : x < 0.f ? -1.f : 0.f; }

float cosangle(const float* u, const float* v, int kind) {
  const double s = product(u, v, kind);
  const double uv = double(veclen(u, kind)) * veclen(v, kind);
  // A zero vector also ends here: s and uv are both 0, the result is 0 and the division below is
  // not reached.
  if (std::fabs(std::fabs(s) - uv) < 1e-5) return sgn(static_cast<float>(s));
  return static_cast<float>(s / uv);
}

void prumet(const float* q, const int* uvw, float* qp) {
  const float* g = metric(0);
  float w[3];
  for (int i = 0; i < 3; ++i) {
    double s = 0.;
    for (int j = 0; j < 3; ++j) s += double(g[i + 3 * j]) * uvw[j];
    w[i] = static_cast<float>(s);
  }
  // w is the plane's normal in reciprocal components; a zero uvw gives length 0, and q is returned
  // unchanged.
  const double len = veclen(w, 1);
  double dot = 0.;
  for (int i = 0; i < 3; ++i) dot += double(uvw[i]) * q[i];
  const double t = len > 0. ? dot / (len * len) : 0.;
  for (int i = 0; i < 3; ++i) qp[i] = static_cast<float>(q[i] - t * w[i]);
}

}  // namespace vorn
