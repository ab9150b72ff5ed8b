/*
 * Sets the goniometer constants and works out the trigonometric terms that depend on them.
 * kumainit writes the independent values and then calls kumaderive; whoever changes one of the two
 * angles later has to call kumaderive again.
 */
#include "datred/kumaconst.h"

#include <cmath>

namespace vorn {

namespace {

Kumaconst initial() {
  Kumaconst k;
  // Clears the whole block, because kumainit leaves PsiOffset and RefSetting untouched.
  kumaconst = k;
  kumainit();
  return kumaconst;
}

}  // namespace

Kumaconst kumaconst = initial();

void kumaderive() {
  Kumaconst& k = kumaconst;
  const double rad = std::acos(-1.0) / 180.0;
  const double a = k.KappaAlpha * rad, b = k.KappaBeta * rad;
  k.SinAB = static_cast<float>(std::sin(a - b));
  k.CosAB = static_cast<float>(std::cos(a - b));
  k.SinA = static_cast<float>(std::sin(a));
  k.CosA = static_cast<float>(std::cos(a));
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
  const double rad = std::acos(-1.0) / 180.0;
  for (int i = 1; i <= 4; i++) k.StepsPerRad(i) = static_cast<float>(k.StepsPerDeg(i) / rad);
  // 3200 steps per degree are about 183346 per radian of 2theta, hence about 366693 per radian of
  // theta.
  k.StepsPerRad(2) *= 2.f;
  kumaderive();
}

void resetkumaconst() { kumaconst = initial(); }

}  // namespace vorn
