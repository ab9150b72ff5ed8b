/*
 * Gives the factor SR by which the profile pass multiplies the summed peaks, but not the
 * background, at 2theta th2 in radians, together with its derivatives by the two roughness
 * parameters, which the pass then multiplies by the peak sum.
 */
#include <cmath>

#include "files/reflfiles/pwdc.h"
#include "refine/powder/pwdcorrections.h"

namespace vorn {

// Pitschke, Hermann & Mattern, Powder Diffr. 8 (1993) 74; Suortti, J. Appl. Cryst. 5 (1972)
// 325. Both are normalised to 1 at 2theta = 180 degrees.
void pwdrougness(float th2, float& SR, float* dSR) {
  const float p = pwdc.RoughPar(1), q = pwdc.RoughPar(2);
  const float S = 1.f / std::sin(0.5f * th2);
  SR = 1.f;
  // These values stand for a RoughType other than 1 or 2: peaks unscaled, derivatives zero.
  dSR[0] = dSR[1] = 0.f;
  if (pwdc.RoughType == 1) {
    const float N = 1.f - p * (S - q * S * S);
    const float D = 1.f - p + p * q;
    SR = N / D;
    dSR[0] = (D * (q * S * S - S) - N * (q - 1.f)) / (D * D);
    dSR[1] = (D * p * S * S - N * p) / (D * D);
  } else if (pwdc.RoughType == 2) {
    const float E1 = std::exp(-q * S), E0 = std::exp(-q);
    const float N = p + (1.f - p) * E1;
    const float D = p + (1.f - p) * E0;
    SR = N / D;
    dSR[0] = (D * (1.f - E1) - N * (1.f - E0)) / (D * D);
    dSR[1] = (D * S * E1 * (p - 1.f) - N * E0 * (p - 1.f)) / (D * D);
  }
}

}  // namespace vorn
