#include <cmath>

#include "crystal/model/atomy.h"
#include "refine/powder/pwdcorrections.h"

namespace vorn {

// Settings 1 and 2 average the ideally mosaic (cos^2 2theta_m) and the perfect (cos 2theta_m)
// monochromator forms with weight one half each; setting 3 has no polarisation term.
float lpcorrection(float th) {
  const float s = std::sin(th);
  const float c = std::cos(th);
  if (atomy.LpFactor == 3) return s * s * c;
  const float c2 = (1.f - 2.f * s * s) * (1.f - 2.f * s * s);
  const float m1 = atomy.CosMon, m2 = atomy.CosMon2;
  float A, B;
  if (atomy.LpFactor == 2) {
    A = 0.5f * (1.f + c2 * m2) / (1.f + m2);
    B = 0.5f * (1.f + c2 * m1) / (1.f + m1);
  } else {
    A = 0.5f * (c2 + m2) / (1.f + m2);
    B = 0.5f * (c2 + m1) / (1.f + m1);
  }
  return 0.5f * s * s * c / (A + B);
}

}  // namespace vorn
