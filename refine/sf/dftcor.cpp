/*
 * Turns the phase step theta of one frequency into the factors that correct a discrete Fourier sum
 * for cubic interpolation and for the two ends of the interval. Arguments are checked first, then
 * one of two branches fills the outputs: closed trigonometric forms from 0.05 upwards, power
 * series below. The interval ends a and b serve the check alone and enter no coefficient.
 */
#include "refine/sf/dftcor.h"

#include <cmath>

#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

void dftcor(float& w, float& delta, float& a, float& b, float& corfac, float& a0r, float& a1r,
            float& a2r, float& a3r, float& a0i, float& a1i, float& a2i, float& a3i, float& x) {
  // The sign of w is dropped, so the imaginary coefficients, odd in theta, come out for |w|: w =
  // -5 and delta = 0.1 give 0.5. The upper limit lies just above pi, so that theta = pi still
  // passes after float rounding.
  const double th = static_cast<double>(delta) * std::fabs(static_cast<double>(w));
  // A satellite order above half the grid intervals (theta > pi) or an empty interval has
  // no valid coefficients: the calculation must not go on with them.
  if (b <= a || th < 0. || th > 3.1416) {
    fechybne(-1.f, -1.f, "bad arguments to dftcor", "", 0, 2);
    units.ErrFlag = 1;
    return;
  }
  // At 0.05 the divisor 6 theta^4 is only 3.75e-5, so q is about 26667 and magnifies the rounding
  // errors of the brackets; hence double arithmetic up to the final casts.
  if (th >= 0.05) {
    const double c = std::cos(th), s = std::sin(th);
    const double c2 = c * c - s * s, s2 = 2. * s * c;
    const double t2 = th * th, t4 = t2 * t2;
    const double tau = 3. - t2, sigma = 6. + t2;
    const double q = 1. / (6. * t4), q2 = 2. * q;
    corfac = static_cast<float>(q2 * sigma * (3. - 4. * c + c2));
    a0r = static_cast<float>(q * (-42. + 5. * t2 + sigma * (8. * c - c2)));
    a0i = static_cast<float>(q * (th * (-12. + 6. * t2) + sigma * s2));
    a1r = static_cast<float>(q * (14. * tau - 7. * sigma * c));
    a1i = static_cast<float>(q * (30. * th - 5. * sigma * s));
    a2r = static_cast<float>(q2 * (-4. * tau + 2. * sigma * c));
    a2i = static_cast<float>(q2 * (-12. * th + 2. * sigma * s));
    a3r = static_cast<float>(q * (2. * tau - sigma * c));
    a3i = static_cast<float>(q * (6. * th - sigma * s));
    // Sum of a0r and corfac with the cos(theta) terms cancelled by hand, formed before rounding to
    // float.
    x = static_cast<float>(q * (sigma * c2 - 6. + 11. * t2));
  } else {
    // The closed forms lose their digits to cancellation near 0: sixth-order series.
    const double t = th, t2 = t * t, t4 = t2 * t2;
    const double t6 = static_cast<float>(t2 * t4);
    corfac = static_cast<float>(1. - (11.f / 720.f) * t4 + (23.f / 15120.f) * t6);
    a0r = static_cast<float>((-2.f / 3.f) + t2 / 45.f + (103.f / 15120.f) * t4 -
                             (169.f / 226800.f) * t6);
    a1r = static_cast<float>((7.f / 24.f) - (7.f / 180.f) * t2 + (5.f / 3456.f) * t4 -
                             (7.f / 259200.f) * t6);
    a2r = static_cast<float>((-1.f / 6.f) + t2 / 45.f - (5.f / 6048.f) * t4 + t6 / 64800.f);
    a3r = static_cast<float>((1.f / 24.f) - t2 / 180.f + (5.f / 24192.f) * t4 - t6 / 259200.f);
    // The imaginary parts carry a factor t and vanish at theta = 0, where corfac is 1 and x is
    // 1/3.
    a0i = static_cast<float>(t * (2.f / 45.f + (2.f / 105.f) * t2 - (8.f / 2835.f) * t4 +
                                  (86.f / 467775.f) * t6));
    a1i = static_cast<float>(t * (7.f / 72.f - t2 / 168.f + (11.f / 72576.f) * t4 -
                                  (13.f / 5987520.f) * t6));
    a2i = static_cast<float>(t * (-7.f / 90.f + t2 / 210.f - (11.f / 90720.f) * t4 +
                                  (13.f / 7484400.f) * t6));
    a3i = static_cast<float>(t * (7.f / 360.f - t2 / 840.f + (11.f / 362880.f) * t4 -
                                  (13.f / 29937600.f) * t6));
    x = static_cast<float>(1. / 3. + t2 / 45. - (8. / 945.) * t4 + (11. / 14175.) * t6);
  }
}

}  // namespace vorn
