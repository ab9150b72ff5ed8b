/*
 * Fills the shared goniometer block with its start-up constants and works out the step scales and
 * the trigonometric terms that the angle routines read. After a change of KappaAlpha or KappaBeta
 * kumaderive has to run again, or those terms still belong to the old geometry.
 */
#include "datred/goniometer/kumaconst.h"

#include <cmath>

#include "platform/blocks/konst.h"

namespace vorn {

namespace {

Kumaconst initial() {
  Kumaconst k;
  // The new block goes into the global first because kumainit writes there and does not touch
  // PsiOffset or RefSetting, which would otherwise survive a reset.
  kumaconst = k;
  kumainit();
  return kumaconst;
}

}  // namespace

Kumaconst kumaconst = initial();

void kumaderive() {
  Kumaconst& k = kumaconst;
  const double a = k.KappaAlpha * kToRad, b = k.KappaBeta * kToRad;
  k.SinAB = static_cast<float>(std::sin(a - b));
  k.CosAB = static_cast<float>(std::cos(a - b));
  k.SinA = static_cast<float>(std::sin(a));
  k.CosA = static_cast<float>(std::cos(a));
  // KapCoefB equals KapCoefA * (t + CosA). With 50.385 and 0.05 degrees t is about 0.929, which
  // gives about 0.291 for KapCoefA and 0.457 for KapCoefB.
  const double t = static_cast<double>(k.SinAB) * k.SinA / k.CosAB;
  k.KapCoefB = static_cast<float>(t * t - static_cast<double>(k.CosA) * k.CosA);
  k.KapCoefA = static_cast<float>(t - k.CosA);
  k.SinB = static_cast<float>(std::sin(b));
  k.CosB = static_cast<float>(std::cos(b));
}

void kumainit() {
  Kumaconst& k = kumaconst;
  k.KappaAlpha = 50.385f;
  k.KappaBeta = 0.05f;
  k.StepsPerDeg(3) = k.StepsPerDeg(4) = 1600.f;
  k.StepsPerDeg(1) = k.StepsPerDeg(2) = 3200.f;
  for (int i = 1; i <= 4; i++) k.StepsPerRad(i) = static_cast<float>(k.StepsPerDeg(i) / kToRad);
  for (int i = 1; i <= 4; i++) k.HalfTurn(i) = static_cast<int>(std::lround(180.0 * k.StepsPerDeg(i)));
  // Motor 2 counts 2theta, so one radian of theta takes twice the steps. This must follow the loop
  // that sets the plain value.
  k.StepsPerRad(2) *= 2.f;
  // In degrees omega reaches 800000 / 3200 = 250 either way and kappa 312000 / 1600 = 195.
  const int low[4] = {-800000, -322400, -312000, 0}, high[4] = {800000, 528000, 312000, 0};
  for (int i = 1; i <= 4; i++) {
    k.LowLimit(i) = low[i - 1];
    k.HighLimit(i) = high[i - 1];
  }
  // Measured calibration of the phi circle, 10 degree nodes.
  const float calib[37] = {0.f,     9.995f,   19.985f,  29.97f,   39.98f,   49.96f,   59.96f,  69.96f,
                           79.96f,  89.96f,   99.96f,   109.96f,  119.975f, 129.975f, 139.985f, 149.99f,
                           160.005f, 170.005f, 180.03f, 190.03f,  200.05f,  210.06f,  220.06f,  230.07f,
                           240.075f, 250.075f, 260.08f, 270.07f,  280.07f,  290.07f,  300.06f,  310.05f,
                           320.05f, 330.03f,  340.025f, 350.01f,  360.f};
  for (int i = 1; i <= 37; i++) k.PhiCalib(i) = calib[i - 1];
  k.CollSlope = -1.425f;
  k.CollKappa = -144000;
  k.CollLow = -493200;
  k.CollHigh = -327600;
  k.ScanRatio = 0.f;
  k.ScanA = 1.5f;
  k.ScanB = 0.35f;
  k.DispRatio = 1.00201f;
  k.ScanMode = 1;
  k.ScanPoints = 60;
  k.ScanThetaMin = 0.f;
  kumaderive();
}

void resetkumaconst() { kumaconst = initial(); }

}  // namespace vorn
