#include <cmath>

#include "dist/distgeometry.h"
#include "dist/distlisting.h"
#include "platform/blocks/konst.h"

namespace vorn {

// Angle from the scalar products and its s.u. through the derivatives with respect to the
// nine coordinates (Giacovazzo et al., Fundamentals of Crystallography, ch. 2: s.u. of a
// function of the coordinates by linear propagation).
void distang(const float* u, const float* gu, const float* gv, float uu, float vv, const float* s,
             float& angle, float& sangle) {
  angle = 0.f;
  sangle = 0.f;
  const double p = static_cast<double>(u[0]) * gv[0] + static_cast<double>(u[1]) * gv[1] +
                   static_cast<double>(u[2]) * gv[2];
  const double d = std::sqrt(static_cast<double>(uu) * vv);
  if (std::fabs(d) < 0.0001) return;
  const double c = p / d;
  if (std::fabs(c) > 0.999999) {
    angle = c >= 0. ? 0.f : 180.f;
    return;
  }
  if (std::fabs(c) < 0.0001) {
    angle = 90.f;
    return;
  }
  angle = static_cast<float>(std::acos(c) / konst.ToRad);
  const double f = 1. / (d * konst.ToRad * std::sqrt(1. - c * c));
  float der[9];
  for (int i = 0; i < 3; ++i) {
    const double di = f * (gv[i] - p * gu[i] / uu);
    const double ei = f * (gu[i] - p * gv[i] / vv);
    der[i] = static_cast<float>(-di - ei);
    der[i + 3] = static_cast<float>(di);
    der[i + 6] = static_cast<float>(ei);
  }
  sangle = sigma(s, der, 9);
}

}  // namespace vorn
