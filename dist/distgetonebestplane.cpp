/*
 * Fits a plane to the first nfit atoms by repeated least squares and measures all nall atoms
 * against it. The plane of the first three atoms gives the starting normal, so at least three must
 * be passed and they must not lie on one line. Up to ten cycles then correct n, with normalise
 * restoring its unit length and the matching w after each. The s.u.s of the normal, of the
 * constant term and of the distances come from the inverse 2 x 2 matrix of the last solved cycle.
 */
#include <cmath>
#include <vector>

#include "dist/distgeometry.h"
#include "crystal/model/metrics.h"

namespace vorn {

namespace {

// w = G* n and both scaled so that n.w = 1: n is then the unit normal in reciprocal components.
void normalise(double* n, double* w, int isw) {
  for (int r = 0; r < 3; ++r) {
    w[r] = 0.;
    for (int c = 0; c < 3; ++c) w[r] += metrics.MetricRec(r + 1, c + 1, isw, metrics.KPhase) * n[c];
  }
  const double s = n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
  // A zero normal is left unscaled instead of being divided by zero; written this way the test
  // also catches NaN.
  if (!(s > 0.)) return;
  const double f = std::sqrt(s);
  for (int r = 0; r < 3; ++r) {
    n[r] /= f;
    w[r] /= f;
  }
}

int nearest(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// Least squares with the normal kept at unit length to first order: the correction has no
// component along w, so the pivot k3 (the largest |w_k|) is expressed by the other two
// (Schomaker, Waser, Marsh & Bergman, Acta Cryst. 12 (1959) 600, in the form of a
// two-parameter linearised fit).
void distgetonebestplane(const float* x, const float* sx, int nfit, int nall, int weighted, int isw,
                         float* plane, float* cov, int* esd, float& chi2, float* dist, int* sdist) {
  auto X = [&](int k, int i) { return static_cast<double>(x[3 * i + k]); };
  auto S = [&](int k, int i) { return static_cast<double>(sx[3 * i + k]); };
  double n[3], w[3];
  {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = X(k, 0) - X(k, 1);
      b[k] = X(k, 2) - X(k, 1);
    }
    // The cross product of two fractional vectors has reciprocal components, which is why
    // normalise measures it with the reciprocal metric; the scaling also removes the volume
    // factor.
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
  }
  normalise(n, w, isw);
  std::vector<double> p(static_cast<std::size_t>(std::max(nfit, 1)), 1.);
  double c[3] = {0., 0., 0.};
  double i11 = 0., i12 = 0., i22 = 0.;
  int k1 = 1, k2 = 2, k3 = 0;
  for (int cycle = 0; cycle < 10; ++cycle) {
    k3 = 0;
    if (std::fabs(w[0]) < std::fabs(w[1])) k3 = 1;
    if (std::fabs(w[1]) < std::fabs(w[2]) && std::fabs(w[0]) < std::fabs(w[2])) k3 = 2;
    // The other two indices follow from the pivot: k3 = 1 gives k1 = 2 and k2 = 0. With the
    // largest |w| as divisor, r1 and r2 stay within -1 and 1.
    k1 = (k3 + 1) % 3;
    k2 = 3 - k1 - k3;
    double sp = 0.;
    for (int k = 0; k < 3; ++k) c[k] = 0.;
    for (int i = 0; i < nfit; ++i) {
      double q = 1.;
      // The variance of an atom along the normal depends on n, so weights and centroid are worked
      // out again in every cycle.
      if (weighted != 0) {
        double v = 0.;
        for (int k = 0; k < 3; ++k) v += (S(k, i) * n[k]) * (S(k, i) * n[k]);
        // An atom without s.u. would take an infinite weight; it counts with unit weight.
        q = v > 0. ? 1. / v : 1.;
      }
      p[static_cast<std::size_t>(i)] = q;
      sp += q;
      for (int k = 0; k < 3; ++k) c[k] += q * X(k, i);
    }
    for (int k = 0; k < 3; ++k) c[k] /= sp;
    const double r1 = w[k1] / w[k3], r2 = w[k2] / w[k3];
    double s11 = 0., s12 = 0., s22 = 0., t1 = 0., t2 = 0.;
    for (int i = 0; i < nfit; ++i) {
      double d[3];
      for (int k = 0; k < 3; ++k) d[k] = X(k, i) - c[k];
      const double D = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
      // Derivatives of the distance D by n[k1] and n[k2], with n[k3] following through the
      // constraint.
      const double e1 = d[k1] - r1 * d[k3], e2 = d[k2] - r2 * d[k3];
      const double q = p[static_cast<std::size_t>(i)];
      s11 += q * e1 * e1;
      s12 += q * e1 * e2;
      s22 += q * e2 * e2;
      t1 += q * D * e1;
      t2 += q * D * e2;
    }
    const double det = s11 * s22 - s12 * s12;
    // The normal stays as it is when the equations cannot be solved; in the first cycle the
    // inverse terms are then still zero.
    if (det == 0.) break;
    i11 = s22 / det;
    i12 = -s12 / det;
    i22 = s11 / det;
    double delta[3];
    delta[k1] = i12 * t2 + i11 * t1;
    delta[k2] = i22 * t2 + i12 * t1;
    delta[k3] = -r1 * delta[k1] - r2 * delta[k2];
    double sd = 0., sn = 0.;
    for (int k = 0; k < 3; ++k) {
      n[k] -= delta[k];
      sd += std::fabs(delta[k]);
    }
    normalise(n, w, isw);
    for (int k = 0; k < 3; ++k) sn += std::fabs(n[k]);
    if (sd <= 1e-5 * sn) break;
  }
  // Fixes the sign of the normal. w need not be turned as well, since from here on it enters only
  // through the ratios r1 and r2.
  if (n[0] < 0.)
    for (double& v : n) v = -v;
  for (int k = 0; k < 3; ++k) {
    plane[k] = static_cast<float>(n[k]);
    cov[k] = 0.f;
  }
  for (int k = 0; k < 4; ++k) esd[k] = 0;
  const double r1 = w[k1] / w[k3], r2 = w[k2] / w[k3];
  if (weighted != 0) {
    esd[k1] = nearest(10000. * std::sqrt(std::fmax(i11, 0.)));
    esd[k2] = nearest(10000. * std::sqrt(std::fmax(i22, 0.)));
    // Variance of -r1 n[k1] - r2 n[k2], the dependent component. With r1 = 0.5, r2 = 0 and i11 =
    // 4e-8 the esd is 2 for k1 and 1 for k3.
    const double var3 = 2. * r1 * r2 * i12 + r2 * r2 * i22 + r1 * r1 * i11;
    esd[k3] = nearest(10000. * std::sqrt(std::fmax(var3, 0.)));
    double v[3];
    // Whatever the pivot, cov holds the variances of n[0] and n[1] and twice their covariance; the
    // three cases express these through the two fitted components.
    if (k1 == 0) {
      v[0] = i11, v[1] = i22, v[2] = 2. * i12;
    } else if (k1 == 1) {
      v[0] = var3, v[1] = i11, v[2] = -2. * (r2 * i12 + r1 * i11);
    } else {
      v[0] = i22, v[1] = var3, v[2] = -2. * (r2 * i22 + r1 * i12);
    }
    for (int k = 0; k < 3; ++k) cov[k] = static_cast<float>(v[k]);
  }
  // Makes the equation vanish at the weighted centroid, through which the plane passes.
  plane[3] = static_cast<float>(-(c[0] * n[0] + c[1] * n[1] + c[2] * n[2]));
  chi2 = 0.f;
  double sum = 0.;
  for (int i = 0; i < nall; ++i) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = X(k, i) - c[k];
    const double D = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
    dist[i] = static_cast<float>(D);
    sdist[i] = 0;
    if (weighted != 0) {
      const double e1 = d[k1] - r1 * d[k3], e2 = d[k2] - r2 * d[k3];
      // First the uncertainty of the plane at this atom, growing with its offset from the
      // centroid, then the atom's own s.u.s along the normal, added as independent also for the
      // defining atoms.
      double var = 2. * i12 * e1 * e2 + i22 * e2 * e2 + i11 * e1 * e1;
      for (int k = 0; k < 3; ++k) var += (S(k, i) * n[k]) * (S(k, i) * n[k]);
      sdist[i] = nearest(1000. * std::sqrt(std::fmax(var, 0.)));
    }
    if (i < nfit) sum += p[static_cast<std::size_t>(i)] * D * D;
  }
  chi2 = static_cast<float>(sum);
  if (weighted != 0) {
    // The constant term is the distance D of the origin, so its s.u. uses the same form with the
    // centroid as offset; the sign of the offset cancels in the squares.
    const double e1 = c[k1] - c[k3] * r1, e2 = c[k2] - c[k3] * r2;
    esd[3] = nearest(10000. * std::sqrt(std::fmax(2. * i12 * e1 * e2 + i22 * e2 * e2 + i11 * e1 * e1, 0.)));
  }
}

}  // namespace vorn
