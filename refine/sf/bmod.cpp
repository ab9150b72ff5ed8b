// Fourier coefficients of the special ADP functions: the trapezoid of height 1 (kind 1) and the
// uniform-sphere form (kind 2). Evaluated in double and returned in single precision.
#include <cmath>

#include "platform/blocks/konst.h"
#include "refine/sf/xmod.h"

namespace vorn {

namespace {

// (e^p - 1)/p and (p e^p - e^p + 1)/p^2 with their limits 1 and 1/2 at p = 0: below
// |p| = 1e-3 by their series (coefficients 1/(k+1)! and 1/(k+1)! - 1/(k+2)!).
void expratios(double p, double& e1, double& e2) {
  // The direct forms are 0/0 at p = 0 and cancel near it: at p = 0.001 the numerator of e2 is
  // about 5e-7, left over from terms near 1.
  if (std::fabs(p) >= 1.0e-3) {
    const double E = std::exp(p);
    e1 = (E - 1.0) / p;
    e2 = (p * E - E + 1.0) / (p * p);
    return;
  }
  e1 = 1.0 + p * (1.0 / 2 + p * (1.0 / 6 + p * (1.0 / 24 + p / 120)));
  e2 = 1.0 / 2 + p * (1.0 / 3 + p * (1.0 / 8 + p * (1.0 / 30 + p / 144)));
}

}  // namespace

// c is the coefficient of order n. For kind 1, r1, r2 and r3 are its derivatives by psi, w1 and w2
// divided by c; for kind 2, r1 and r2 are not divided. Another kind leaves the outputs untouched.
void bmod(float& c, float& r1, float& r2, float& r3, float psi, float w1, float w2, int n, int kind) {
  const double p = psi, a1 = w1, a2 = w2;
  if (kind == 1) {
    const double E = std::exp(p);
    if (n == 0) {
      double e1, e2;
      expratios(p, e1, e2);
      // Mean of exp(psi s) over the period: E on the plateau a1, e1 on the slopes a2, 1 elsewhere.
      // With E = 2, a1 = 0.4 and a2 = 0.2 it is 0.8 + 0.289 + 0.4 = 1.489.
      const double cc = a1 * E + a2 * e1 - a1 - a2 + 1.0;
      c = static_cast<float>(cc);
      if (cc == 0.0) {
        r1 = r2 = r3 = 0.f;
        return;
      }
      r1 = static_cast<float>((a1 * E + a2 * e2) / cc);
      r2 = static_cast<float>((E - 1.0) / cc);
      r3 = static_cast<float>((e1 - 1.0) / cc);
      return;
    }
    const double v = kPi * n, a = v * a1;
    // Without slopes b and h below would be 0, so the box has its own formula.
    if (w2 == 0.f) {
      const double f = std::sin(a) / v, cc = (E - 1.0) * f;
      c = static_cast<float>(cc);
      if (cc == 0.0) {
        r1 = r2 = r3 = 0.f;
        return;
      }
      r1 = static_cast<float>(E * f / cc);
      r2 = static_cast<float>(std::cos(a) * (E - 1.0) / cc);
      r3 = 0.f;
      return;
    }
    const double b = v * a2, C2 = std::cos(a + b), S2 = std::sin(a + b), q = p * p, r = p * b;
    const double ca = std::cos(a), sa = std::sin(a);
    const double g = r * E * ca - r * C2 + q * E * sa - q * S2;
    const double h = (q + b * b) * b;
    const double cc = a2 * g / h;
    c = static_cast<float>(cc);
    // psi = 0 gives exactly 0 here, and the ratios cannot be formed.
    if (cc == 0.0) {
      r1 = r2 = r3 = 0.f;
      return;
    }
    // gp is dg/dpsi; the derivative of h by psi is 2 r.
    const double gp = E * ca * (r + b) - b * C2 + 2.0 * p * (E * sa - S2) + q * E * sa;
    r1 = static_cast<float>(a2 * (h * gp - 2.0 * r * g) / (cc * h * h));
    r2 = static_cast<float>(b * (-r * E * sa + r * S2 + q * E * ca - q * C2) / (cc * h));
    r3 = static_cast<float>(1.0 / a2 + (h * (r * E * ca - r * C2 + r * b * S2 - q * b * C2) - g * b * (q + 3.0 * b * b)) /
                                           (cc * h * h));
    return;
  }
  if (kind != 2) return;
  double E = 1.0, D = 0.0;
  if (psi != 0.f) {
    // Only the size of psi enters s: psi = -4 gives s = 2 and E = sin(2)/2 = 0.455.
    const double s = std::sqrt(std::fabs(p));
    E = std::sin(s) / s;
    D = -(s * std::cos(s) - std::sin(s)) / (2.0 * s * s * s);
  }
  if (n == 0) {
    c = static_cast<float>(a1 * (E - 1.0) + 1.0);
    r1 = static_cast<float>(a1 * D);
    r2 = static_cast<float>(E - 1.0);
    return;
  }
  // The constant 1 outside the width w1 adds nothing for n > 0, so only E - 1 remains.
  const double v = kPi * n, F = std::sin(v * a1) / v;
  c = static_cast<float>((E - 1.0) * F);
  r1 = static_cast<float>(D * F);
  r2 = static_cast<float>(std::cos(v * a1) * (E - 1.0));
  r3 = 0.f;
}

}  // namespace vorn
