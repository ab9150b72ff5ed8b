/*
 * Builds, for each order l, the matrix that carries multipole populations through a rotation or
 * rotoinversion. setpopultrans splits off an inversion, takes Euler angles from the proper
 * remainder, and combines two Wigner elements from dtrcoef into each element between real cosine
 * and sine functions. The shared tables in konst and sphtables must be filled before the call.
 */
#include "crystal/maths/setpopultrans.h"

#include <algorithm>
#include <cmath>

#include "crystal/maths/spherharmtables.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "platform/maths/numerics.h"

namespace vorn {

namespace {

double power(double x, int n) {
  double p = 1.0;
  for (int i = 0; i < n; ++i) p *= x;
  return p;
}

double parity(int n) { return n % 2 == 0 ? 1.0 : -1.0; }

// Magnitudes within 0.0001 of 0 or 1 are set exactly, so that axes along z and rotations by
// pi give exact zeros in the Wigner functions.
float snap(float v) {
  if (std::fabs(v) < 0.0001f) return 0.0f;
  if (v > 0.9999f) return 1.0f;
  if (v < -0.9999f) return -1.0f;
  return v;
}

}  // namespace

// Wigner's sum formula for d^l_{m1,m2} (Edmonds, Angular Momentum in Quantum Mechanics, ch. 4).
float dtrcoef(int l, int m1, int m2, float s, float c) {
  const float* fact = konst.Factorial;
  const double root = std::sqrt(double(fact[l + m1]) * fact[l - m1] /
                                (double(fact[l + m2]) * fact[l - m2]));
  double sum = 0.0;
  // The limits keep both binomials in range and both exponents at least 0. For l = 1, m1 = m2 = 0
  // the terms k = 0 and 1 give c^2 - s^2 = cos(beta).
  for (int k = std::max(0, m2 - m1); k <= std::min(l + m2, l - m1); ++k) {
    sum += parity(k + m1 - m2) * root * binomcoef(l + m2, k) * binomcoef(l - m2, l - m1 - k) *
           power(c, 2 * l + m2 - m1 - 2 * k) * power(s, m1 - m2 + 2 * k);
  }
  return static_cast<float>(sum);
}

void setpopultrans(const float* r, int lmax, float* t) {
  if (lmax < 0) return;
  lmax = std::min(lmax, 7);
  float rinv[9];
  float det = 0.0f;
  matinv(r, rinv, det, 3);
  const bool improper = det < 0.0f;
  float p[9];
  for (int i = 0; i < 9; ++i) p[i] = improper ? -r[i] : r[i];
  auto pm = [&](int i, int j) { return p[(j - 1) * 3 + i - 1]; };

  // Euler angles (z-y-z) of the transpose of the proper part: P^T = Rz(alpha) Ry(beta) Rz(gamma).
  double alpha, beta, gamma;
  // With the axis along z only one combined angle about z is defined, so gamma is set to 0 and
  // alpha takes it all. The limit also keeps acos away from arguments that rounding has pushed
  // past 1.
  if (std::fabs(pm(3, 3)) > 0.99999f) {
    gamma = 0.0;
    if (pm(3, 3) > 0.0f) {
      beta = 0.0;
      alpha = std::atan2(pm(1, 2), pm(1, 1));
    } else {
      beta = kPi;
      alpha = std::atan2(-pm(1, 2), -pm(1, 1));
    }
  } else {
    beta = std::acos(pm(3, 3));
    alpha = std::atan2(pm(3, 2), pm(3, 1));
    gamma = std::atan2(pm(2, 3), -pm(1, 3));
  }
  const float c = snap(static_cast<float>(std::cos(0.5 * beta)));
  const float s = snap(static_cast<float>(std::sin(0.5 * beta)));

  const float* wave = sphtables.SpHWaveNorm.data();
  const float* dens = sphtables.SpHDensNorm.data();
  int start = 0;
  for (int l = 0; l <= lmax; ++l) {
    const int nb = 2 * l + 1;
    // Position i (0-based) within the order visits m = 0, 1, -1, 2, -2, ...
    auto mof = [](int i) { return i == 0 ? 0 : (i % 2 == 1 ? (i + 1) / 2 : -(i / 2)); };
    for (int i1 = 0; i1 < nb; ++i1) {
      const int m1 = mof(i1), a1 = std::abs(m1);
      const int k1 = l * l + i1;
      double column = parity(a1) * dens[k1] / wave[k1];
      // Inversion multiplies functions of odd l by -1 and leaves even l alone, which restores the
      // sign taken out of r.
      if (improper && l % 2 == 1) column = -column;
      for (int i2 = 0; i2 < nb; ++i2) {
        const int m2 = mof(i2), a2 = std::abs(m2);
        const int k2 = l * l + i2;
        const double f = column * parity(a2) * wave[k2] / dens[k2] /
                         std::sqrt((m1 == 0 ? 2.0 : 1.0) * (m2 == 0 ? 2.0 : 1.0));
        const double da = dtrcoef(l, a2, a1, s, c);
        const double db = dtrcoef(l, -a2, a1, s, c);
        const double angA = a1 * gamma + a2 * alpha;
        const double angB = a1 * gamma - a2 * alpha;
        double value;
        // Positive m is a cosine function, negative m a sine; like pairs take this branch, mixed
        // pairs the other. For m1 = m2 = 0 both terms equal d^l_00 and f is 1/2, so the element is
        // d^l_00.
        if (m1 * m2 > 0 || (m1 * m2 == 0 && m1 + m2 >= 0)) {
          const double sgn2 = m2 >= 0 ? 1.0 : -1.0;
          value = da * std::cos(angA) + sgn2 * parity(a2) * db * std::cos(angB);
        } else {
          const double sgn1 = m1 >= 0 ? 1.0 : -1.0;
          value = sgn1 * da * std::sin(angA) - parity(a2) * db * std::sin(angB);
        }
        t[start + i1 * nb + i2] = static_cast<float>(f * value);
      }
    }
    start += nb * nb;
  }
}

}  // namespace vorn
