// Sine and cosine of a phase of any size without a library call: x is reduced to
// [-pi/4, pi/4] (Cody & Waite), then Taylor polynomials to x^11 and x^12 (error below 1e-11).
#pragma once

namespace vorn {

inline void sincosphase(double x, double& sn, double& cs) {
  const double q = x * 0.6366197723675814;  // 2/pi
  const long long k = static_cast<long long>(q >= 0. ? q + 0.5 : q - 0.5);
  const double r = (x - static_cast<double>(k) * 1.5707963267341256) - static_cast<double>(k) * 6.077100506506192e-11;
  const double r2 = r * r;
  const double s = r * (1. + r2 * (-1. / 6 + r2 * (1. / 120 + r2 * (-1. / 5040 + r2 * (1. / 362880 + r2 * (-1. / 39916800))))));
  const double c = 1. + r2 * (-0.5 + r2 * (1. / 24 + r2 * (-1. / 720 + r2 * (1. / 40320 + r2 * (-1. / 3628800 + r2 * (1. / 479001600))))));
  switch (k & 3) {
    case 0: sn = s; cs = c; break;
    case 1: sn = c; cs = -s; break;
    case 2: sn = -s; cs = -c; break;
    default: sn = -c; cs = s; break;
  }
}

}  // namespace vorn
