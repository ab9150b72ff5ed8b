/*
 * Computes the torsion angle of four atoms and its s.u., both in degrees, from fractional
 * coordinates stored atom after atom in x. The twelve derivatives are left in angles.TorsDer and
 * combined with angles.TorsSig, which must be filled before the call.
 */
#include <cmath>

#include "dist/dist.h"
#include "dist/distgeometry.h"
#include "dist/distlisting.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"

namespace vorn {

// cos tau = (b1 x b2).(b2 x b3) / (|b1 x b2| |b2 x b3|) written with the scalar products of the
// bonds, so that it holds in any metric; the sign is that of det(b1, b2, b3).
void torsionangle(const float* x, int isw, float& tau, float& stau) {
  double b[3][3], c[3][3];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) b[k][i] = static_cast<double>(x[3 * (k + 1) + i]) - x[3 * k + i];
  for (int k = 0; k < 3; ++k)
    for (int r = 0; r < 3; ++r) {
      c[k][r] = 0.;
      for (int s = 0; s < 3; ++s) c[k][r] += metrics.MetricDir(r + 1, s + 1, isw, metrics.KPhase) * b[k][s];
    }
  auto dot = [&](int i, int j) { return b[i][0] * c[j][0] + b[i][1] * c[j][1] + b[i][2] * c[j][2]; };
  const double p11 = dot(0, 0), p12 = dot(0, 1), p13 = dot(0, 2), p22 = dot(1, 1), p23 = dot(1, 2),
               p33 = dot(2, 2);
  // A, B and C are the numerator and the two squared cross products. For perpendicular unit bonds
  // with b3 = -b1, p13 is -1 and p22 is 1, so A = B = C = 1 and the angle is 0.
  const double A = p12 * p23 - p13 * p22, B = p11 * p22 - p12 * p12, C = p22 * p33 - p23 * p23;
  const double bc = std::sqrt(std::fmax(B * C, 0.));
  double cs = bc > 0. ? A / bc : 1.;
  double t;
  // Within about 0.08 degrees of 0 or 180 the angle is snapped, and cs is held at 0.999999 in size
  // so that the sine dividing s below cannot vanish.
  if (std::fabs(cs) <= 0.999999) {
    t = std::acos(cs) / konst.ToRad;
  } else if (cs <= 0.) {
    t = 180.;
    cs = -0.999999;
  } else {
    t = 0.;
    cs = 0.999999;
  }
  const double s = bc > 0. ? -1. / (bc * std::sqrt((1. - cs) * (1. + cs))) : 0.;
  const double alpha = B != 0. ? A / (2. * B) : 0., beta = C != 0. ? A / (2. * C) : 0.;
  double g[3][3];
  for (int r = 0; r < 3; ++r) {
    const double dA1 = p23 * c[1][r] - p22 * c[2][r];
    const double dA2 = p12 * c[2][r] + p23 * c[0][r] - 2. * p13 * c[1][r];
    const double dA3 = p12 * c[1][r] - p22 * c[0][r];
    const double dB1 = 2. * (p22 * c[0][r] - p12 * c[1][r]);
    const double dB2 = 2. * (p11 * c[1][r] - p12 * c[0][r]);
    const double dC2 = 2. * (p33 * c[1][r] - p23 * c[2][r]);
    const double dC3 = 2. * (p22 * c[2][r] - p23 * c[1][r]);
    g[0][r] = s * (dA1 - alpha * dB1);
    g[1][r] = s * (dA2 - alpha * dB2 - beta * dC2);
    g[2][r] = s * (dA3 - beta * dC3);
  }
  for (int r = 0; r < 3; ++r) {
    // Each bond is end minus start, so an inner atom takes plus from one bond and minus from the
    // next.
    angles.TorsDer(r + 1) = static_cast<float>(-g[0][r]);
    angles.TorsDer(r + 4) = static_cast<float>(g[0][r] - g[1][r]);
    angles.TorsDer(r + 7) = static_cast<float>(g[1][r] - g[2][r]);
    angles.TorsDer(r + 10) = static_cast<float>(g[2][r]);
  }
  stau = sigma(&angles.TorsSig(1), &angles.TorsDer(1), 12) / konst.ToRad;
  const double det = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                     b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                     b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
  tau = static_cast<float>(det < 0. ? -t : t);
}

}  // namespace vorn
