/*
 * Builds the rotations of the goniometer and solves them back into angles. For an azimuth, the
 * stored reference setting becomes a matrix, is turned about the scattering vector and is then
 * split into omega, kappa and a change of phi. The 3 x 3 matrices are stored by columns, and the
 * reference in kumaconst must come from an earlier call of setting.
 */
#include "datred/goniometer/kumarotations.h"

#include <cmath>

#include "datred/goniometer/kumaconst.h"
#include "datred/goniometer/setrotmataboutaxis.h"
#include "platform/blocks/konst.h"
#include "platform/maths/products.h"

namespace vorn {

namespace {

// S1(t) = Rz(-t).
void s1(float t, float* m) {
  const float c = std::cos(t), s = std::sin(t);
  for (int i = 0; i < 9; i++) m[i] = i % 4 == 0 ? 1.f : 0.f;
  m[0] = c;
  m[3] = s;
  m[1] = -s;
  m[4] = c;
}

// The kappa rotation S2(t), by rows as given for the instrument.
void s2(float t, float* m) {
  const Kumaconst& k = kumaconst;
  const float c = std::cos(t), s = std::sin(t);
  // At t = 0 this is not the identity but the tilt Ry(-KappaBeta), so it differs from the kappa
  // matrix of setrotmatkuma.
  const float row[3][3] = {{k.SinAB * k.SinA + c * k.CosAB * k.CosA, k.CosA * s, c * k.SinAB * k.CosA - k.CosAB * k.SinA},
                           {-k.CosAB * s, c, -k.SinAB * s},
                           {c * k.CosAB * k.SinA - k.SinAB * k.CosA, k.SinA * s, k.CosAB * k.CosA + c * k.SinAB * k.SinA}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[i + 3 * j] = row[i][j];
}

}  // namespace

void setrotmatkuma(float angle, float incl, int mode, float* m) {
  if (mode == 1) {
    setrotmataboutaxis(angle, -3, m);
    return;
  }
  float a[9], b[9], c[9], ab[9];
  setrotmataboutaxis(incl, -2, a);
  setrotmataboutaxis(angle, -3, b);
  setrotmataboutaxis(-incl, -2, c);
  multm(a, b, ab, 3, 3, 3);
  multm(ab, c, m, 3, 3, 3);
}

void setrotkuma(float omega, float kappa, float phi, float* r) {
  const Kumaconst& k = kumaconst;
  const float deg = 180.f / kPiF;
  float ro[9], rk[9], rp[9], a[9];
  // Mode 1 ignores the inclination passed here. The product below runs omega, kappa, phi because
  // each axis is carried by the one before it.
  setrotmatkuma(omega * deg, k.KappaBeta, 1, ro);
  setrotmatkuma(kappa * deg, k.KappaAlpha, 2, rk);
  setrotmatkuma(phi * deg, k.KappaBeta, 2, rp);
  multm(ro, rk, a, 3, 3, 3);
  multm(a, rp, r, 3, 3, 3);
}

void storematrix(float* m, float angle, int code) {
  // Starting from the identity means that an unknown code returns no rotation.
  for (int i = 0; i < 9; i++) m[i] = i % 4 == 0 ? 1.f : 0.f;
  if (code == 1) {
    s1(angle, m);
  } else if (code == 2) {
    s2(angle, m);
  } else if (code == 4) {
    // S4(t) = Ry(-t), the turn about the scattering vector on y.
    const float c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[2] = s;
    m[6] = -s;
    m[8] = c;
  }
}

void rotationalmatrix(float* r, float kappa, float omega) {
  float a[9], b[9];
  s1(omega, a);
  s2(kappa, b);
  multm(a, b, r, 3, 3, 3);
}

float angkuma(float y, float x) {
  const float k = kumaconst.StepsPerRad(1);
  // The limit is half a step over the steps per radian, about 2.7e-6 at 3200 steps per degree, so
  // y and x should be of the size of a sine and cosine.
  if (std::fabs(y * k) < 0.5f) {
    y = 0.f;
    x = x >= 0.f ? 1.f : -1.f;
  }
  if (x * k > 0.5f) return std::atan(y / x);
  // atan covers just the right half-plane, so half a turn is added or taken off: y = 1, x = -1
  // gives -45 + 180 = 135 degrees.
  if (x * k < -0.5f) return y >= 0.f ? std::atan(y / x) + kPiF : std::atan(y / x) - kPiF;
  return y >= 0.f ? kPiF / 2.f : -kPiF / 2.f;
}

void anglesfromtmatrix(const float* t, float* ang, int& ierr) {
  const Kumaconst& k = kumaconst;
  auto T = [&](int i, int j) { return t[(i - 1) + 3 * (j - 1)]; };
  // The z turns on both sides of S2 leave T(3,3) unchanged, so it depends on kappa alone and gives
  // its cosine.
  const float ck = (T(3, 3) - k.CosAB * k.CosA) / (k.SinAB * k.SinA);
  if (std::fabs(ck) > 1.f) {
    ierr = 2;
    return;
  }
  float sk = std::sqrt(1.f - ck * ck);
  if (ang[2] < 0.f) sk = -sk;
  ang[2] = angkuma(sk, ck);
  // u and v are S2(1,1) + S2(2,2) and S2(1,2) - S2(2,1). The same sums of T are this pair turned
  // by omega + phi1, so om1 is the sum of both angles.
  const float u = k.SinAB * k.SinA + ck * (1.f + k.CosAB * k.CosA);
  const float v = sk * (k.CosAB + k.CosA);
  const float w = u * u + v * v;
  const float xx = T(1, 1) + T(2, 2), yy = T(1, 2) - T(2, 1);
  const float om1 = angkuma((u * yy - v * xx) / w, (u * xx + v * yy) / w);
  // The third row of T is free of omega, so comparing it with the third row of S2 gives phi1
  // alone.
  const float u2 = ck * k.CosAB * k.SinA - k.SinAB * k.CosA;
  const float v2 = sk * k.SinA;
  const float w2 = u2 * u2 + v2 * v2;
  const float ph1 = angkuma((u2 * T(3, 2) - v2 * T(3, 1)) / w2, (u2 * T(3, 1) + v2 * T(3, 2)) / w2);
  ang[0] = om1 - ph1;
  ang[3] += ph1;
  while (ang[3] > kPiF) ang[3] -= 2.f * kPiF;
  while (ang[3] < -kPiF) ang[3] += 2.f * kPiF;
}

void anglesfromrotation(float* ang, float* r, float psi, int& ierr) {
  const Kumaconst& k = kumaconst;
  ierr = 0;
  const float p = k.PsiOffset + psi;
  // All four incoming angles are overwritten, theta included.
  for (int i = 0; i < 4; i++) ang[i] = k.RefSetting(i + 1);
  rotationalmatrix(r, ang[2], ang[0]);
  if (p == 0.f) {
    ang[0] += ang[1];
    return;
  }
  float s4[9], t[9];
  storematrix(s4, p, 4);
  // S4 stands on the left because the turn is about the laboratory y axis, where the scattering
  // vector lies.
  multm(s4, r, t, 3, 3, 3);
  anglesfromtmatrix(t, ang, ierr);
  if (ierr != 0) return;
  rotationalmatrix(r, ang[2], ang[0]);
  ang[0] += ang[1];
}

}  // namespace vorn
