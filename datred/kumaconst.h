// Shared block `kumaconst`: the constants of the KUMA kappa goniometer.
#pragma once
#include "platform/array1.h"

namespace vorn {

struct Kumaconst {
  float KappaAlpha = 0.f;  // inclination of the kappa axis (deg)
  float KappaBeta = 0.f;   // tilt of the phi axis at kappa 0 (deg)
  Arr1<float, 4> StepsPerDeg;  // omega, 2theta, kappa, phi
  Arr1<float, 4> StepsPerRad;  // the theta element doubled
  float PsiOffset = 0.f;       // azimuth of the reference setting (rad)
  float SinAB = 0.f, CosAB = 0.f, SinA = 0.f, CosA = 0.f;
  float KapCoefA = 0.f, KapCoefB = 0.f;
  float SinB = 0.f, CosB = 0.f;
  Arr1<float, 4> RefSetting;  // relative omega, theta, kappa, phi of the last setting (rad)
};
extern Kumaconst kumaconst;

// The start-up values; PsiOffset and RefSetting are left alone.
void kumainit();
// The sines, cosines and kappa coefficients again from KappaAlpha and KappaBeta.
void kumaderive();
void resetkumaconst();

}  // namespace vorn
