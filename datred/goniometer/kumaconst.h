// Shared block `kumaconst`: the constants of the KUMA kappa goniometer.
#pragma once
#include "platform/memory/array1.h"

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
  // Motor limits (steps) of omega, 2theta, kappa; phi has none.
  Arr1<int, 4> LowLimit, HighLimit;
  Arr1<float, 37> PhiCalib;  // motor angle (deg) at nominal phi 0, 10, ..., 360
  // The collision band of the kappa block in the (kappa, omega) step plane.
  float CollSlope = 0.f;
  int CollKappa = 0, CollLow = 0, CollHigh = 0;
  // Scan: omega width ScanA + ScanB tan(theta) degrees, 2theta width ScanRatio times it.
  float ScanRatio = 0.f, ScanA = 0.f, ScanB = 0.f, DispRatio = 0.f;
  int ScanMode = 0, ScanPoints = 0;  // 0 continuous, 1 steps, 2 steps shifted by half a step
  float ScanThetaMin = 0.f;          // rad
  Arr1<int, 4> HalfTurn;             // 180 degrees in steps of each axis
};
extern Kumaconst kumaconst;

// The start-up values; PsiOffset and RefSetting are left alone.
void kumainit();
// The sines, cosines and kappa coefficients again from KappaAlpha and KappaBeta.
void kumaderive();
void resetkumaconst();

}  // namespace vorn
