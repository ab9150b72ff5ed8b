/*
 * Solves omega, kappa and phi for a scattering vector and stores the result as the reference for
 * later azimuth turns. The azimuth of that solution goes into PsiOffset, and the setting is then
 * turned by this offset before it is returned, so the returned angles can differ from RefSetting.
 */
#include "datred/goniometer/setting.h"

#include <cmath>

#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/kumarotations.h"

namespace vorn {

void setting(const float* x, float* ang, float* m, int& ich) {
  Kumaconst& k = kumaconst;
  ich = 0;
  // The component of x along the phi axis, which no turn of phi can change. Rounding can push it
  // just past 1, hence the clamp.
  float t = x[2] * k.CosB - x[0] * k.SinB;
  if (std::fabs(t) >= 1.f) t = t > 0.f ? 1.f : -1.f;
  float u = t * k.CosAB / k.SinA;
  // With the start-up constants CosAB / SinA is about 0.829, so u stays within range. A return
  // here leaves the reference of the previous call in place.
  if (std::fabs(u) > 1.f) {
    ich = 2;
    return;
  }
  float v = std::sqrt(1.f - u * u);
  const float r = u / v;
  float omega = angkuma(u, v);
  float p = r * r * k.KapCoefB;
  float kappa;
  if (p > 1.f) {
    kappa = -2.f * angkuma(v, u * k.KapCoefA);
  } else if (std::fabs(omega) * k.StepsPerRad(1) < 0.5f) {
    u = 0.f;
    v = 1.f;
    omega = 0.f;
    kappa = angkuma(0.f, 1.f);
    p = 1.f;
  } else {
    // The plus sign of the root picks the kappa that goes to zero together with omega.
    kappa = 2.f * std::atan((std::sqrt(1.f - p) - 1.f) / (r * k.KapCoefA));
    p = std::cos(kappa) * v - u * k.CosA * std::sin(kappa);
  }
  const float w = x[0] * k.CosB + x[2] * k.SinB;
  float c, d;
  if (std::fabs(p) < std::fabs(w)) {
    c = -w * p >= 0.f ? 1.f : -1.f;
    d = 0.f;
  } else if (std::fabs(p) < std::fabs(x[1])) {
    c = 0.f;
    d = x[1] * p >= 0.f ? 1.f : -1.f;
  } else {
    c = -w / p;
    d = x[1] / p;
  }
  const float phi = angkuma(c, d);
  ang[0] = omega;
  ang[2] = kappa;
  ang[3] = phi;
  // RefSetting and PsiOffset must both be stored before anglesfromrotation, which reads them.
  for (int i = 0; i < 4; i++) k.RefSetting(i + 1) = ang[i];
  k.PsiOffset = rpsi(omega, kappa, phi);
  anglesfromrotation(ang, m, 0.f, ich);
  ang[0] -= ang[1];
}

float rpsi(float a, float b, float c) {
  const Kumaconst& k = kumaconst;
  const float sa = k.SinA, ca = k.CosA, sb = k.SinB, cb = k.CosB;
  const float q = cb * cb + sb * sb * std::cos(c);
  const float t1 = ca * ca * cb * sb * std::cos(a) * std::cos(b) * (std::cos(c) - 1.f);
  const float t2 = -sb * std::sin(c) * std::cos(a) * std::sin(b);
  const float t3 = cb * sb * std::sin(a) * std::sin(b) * (1.f - std::cos(c));
  const float t4 = ca * (t2 + t3 + sa * std::cos(a) * (std::cos(b) - 1.f) * q);
  const float t5 = sa * sa * cb * sb * std::cos(a) * (std::cos(c) - 1.f);
  const float t6 = sa * std::sin(a) * std::sin(b) * q;
  const float t7 = sb * std::sin(c) * std::sin(a) * std::cos(b);
  const float t8 = ca * ca * q;
  const float t9 = ca * sa * sb * cb * (std::cos(c) - 1.f) * (std::cos(b) - 1.f);
  const float t10 = sa * (sa * std::cos(b) * q - sb * std::sin(c) * std::sin(b));
  // The two sums act as sine and cosine. With KappaBeta 0 and kappa 0 they are 0 and CosA^2 +
  // SinA^2 = 1, so the azimuth is 0.
  return angkuma(t5 + t1 + t4 - t6 - t7, t10 + t8 + t9);
}

}  // namespace vorn
