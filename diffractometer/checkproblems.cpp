/*
 * Turns goniometer angles into motor steps and decides whether a scan about them fits the axis
 * limits and keeps clear of the kappa block. checkproblems converts the angles, applies the
 * dispersion shift, derives both scan ends and compares the zones they fall in. Scale factors,
 * limits and band constants come from the shared kumaconst, which has to be filled before a call.
 */
#include "diffractometer/checkproblems.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "datred/goniometer/kumaconst.h"
#include "platform/blocks/konst.h"
#include "platform/maths/numerics.h"

namespace vorn {

namespace {


}  // namespace

void angleinsteps(float* ang, int* ist) {
  const Kumaconst& k = kumaconst;
  if (std::fabs(ang[0]) > kPiF) ang[0] -= std::copysign(kTwoPiF, ang[0]);
  // copysign follows the sign of phi, so -10 degrees becomes 350 and 370 becomes 10; a single turn
  // is corrected.
  if (ang[3] < 0.f || ang[3] >= kTwoPiF) ang[3] -= std::copysign(kTwoPiF, ang[3]);
  for (int i = 0; i < 3; i++) ist[i] = nint(static_cast<double>(k.StepsPerRad(i + 1)) * ang[i]);
  ist[3] = inphi(static_cast<float>(ang[3] * 180.0 / kPi));
}

int inphi(float phi) {
  const Kumaconst& k = kumaconst;
  double p = phi;
  if (p > 360.0) p -= 360.0;
  if (p < 0.0) p += 360.0;
  // A phi of exactly 360 ends here on node 37, because the interpolation below stops at i = 36.
  if (p >= 360.0) return nint(static_cast<double>(k.StepsPerDeg(4)) * k.PhiCalib(37));
  // Node i lies at 10 (i - 1) degrees; linear between the calibrated values of i and i + 1.
  const int i = std::clamp(static_cast<int>(0.1 * p + 1.0), 1, 36);
  const double hi = k.PhiCalib(i + 1), lo = k.PhiCalib(i);
  // For p = 25, i is 3 and i - 0.1 p is 0.5, so the result lies midway between nodes 3 and 4.
  return nint(static_cast<double>(k.StepsPerDeg(4)) * (hi - (hi - lo) * (i - 0.1 * p)));
}

void koarea(int& zone, int kappa, int omega) {
  const Kumaconst& k = kumaconst;
  int sign = 1;
  long long kk = kappa, w = omega;
  // The band for positive kappa is the mirror image of the band for negative kappa.
  if (kk >= 1) {
    kk = -kk;
    w = -w;
    sign = -1;
  }
  zone = 0;
  if (kk < k.CollKappa) {
    // The band is slanted: its edges in omega shift with kappa by CollSlope, and both edge values
    // count as inside.
    const long long t = std::llround(static_cast<double>(w) - static_cast<double>(k.CollSlope) * kk);
    if (t <= k.CollLow) zone = -1;
    else if (t <= k.CollHigh) zone = -9;
    else zone = -2;
  }
  zone *= sign;
}

void kotarea(int& zone, const int* ist) {
  const Kumaconst& k = kumaconst;
  if (ist[1] < k.LowLimit(2)) zone = -8;
  else if (ist[1] > k.HighLimit(2)) zone = -7;
  else if (ist[2] < k.LowLimit(3)) zone = -4;
  else if (ist[2] > k.HighLimit(3)) zone = -3;
  else if (ist[0] < k.LowLimit(1)) zone = -6;
  else if (ist[0] > k.HighLimit(1)) zone = -5;
  else koarea(zone, ist[2], ist[0]);
}

void checkbeam(int& b, int& c, const int* ist, int& code) {
  const int h = kumaconst.HalfTurn(1);
  auto fold = [h](long long x) { return static_cast<int>(std::llabs(x) > h ? x - 2LL * h * (x > 0 ? 1 : -1) : x); };
  c = 0;
  // The detector arm stands at omega - 2theta + 180 degrees.
  koarea(b, ist[2], fold(static_cast<long long>(h) + ist[0] - ist[1]));
  // koarea yields magnitudes 0, 1, 2 or 9, so this catches the inside of the band; c then stays 0.
  if (std::abs(b) >= 3) {
    code = 4;
    return;
  }
  // The incident beam at omega + 180 degrees.
  koarea(c, ist[2], fold(static_cast<long long>(h) + ist[0]));
  if (std::abs(c) > 2) code = 17;
}

void kumascanends(const int* ist, float theta, int* s, int* e) {
  const Kumaconst& k = kumaconst;
  const double w = static_cast<double>(k.StepsPerDeg(1)) * (k.ScanA + static_cast<double>(k.ScanB) * std::tan(theta));
  const double w2 = std::fabs(theta) > k.ScanThetaMin && k.ScanRatio > 0.f ? k.ScanRatio * w : 0.0;
  s[2] = e[2] = ist[2];
  s[3] = e[3] = ist[3];
  if (k.ScanMode <= 0) {
    s[0] = static_cast<int>(ist[0] - 0.5 * w);
    s[1] = static_cast<int>(ist[1] - 0.5 * w2);
    e[0] = static_cast<int>(s[0] + w);
    e[1] = static_cast<int>(s[1] + w2);
    return;
  }
  const int n = std::max(k.ScanPoints - 1, 1);
  const double d1 = w / n, d2 = w2 / n;
  s[0] = ist[0] - nint(0.5 * d1 * n);
  s[1] = ist[1] - nint(0.5 * d2 * n);
  if (k.ScanMode == 2) {
    s[0] += nint(0.5 * d1);
    s[1] += nint(0.5 * d2);
  }
  // The end lies n equal rounded steps from the start: w = 100 with 8 points gives n = 7, steps of
  // 14 and an end at start + 98.
  e[0] = s[0] + nint(d1) * n;
  e[1] = s[1] + nint(d2) * n;
}

void checkproblems(float* ang, int* ist, int& code) {
  const Kumaconst& k = kumaconst;
  angleinsteps(ang, ist);
  // Wavelength dispersion: the high end of the scan moves to sin(theta') = DispRatio sin(theta).
  const double s = static_cast<double>(k.DispRatio) * std::sin(ang[1]);
  if (k.DispRatio > 1.f && s < 1.0) {
    const int x = nint(static_cast<double>(k.StepsPerRad(1)) * std::asin(s));
    // Omega moves by as much as theta: omega 1000, 2theta 2000 and x = 1010 give 1010 and 2020.
    ist[0] = ist[0] - ist[1] / 2 + x;
    ist[1] = 2 * x;
  }
  int st[4], en[4];
  kumascanends(ist, ang[1], st, en);
  int z1 = 0, z2 = 0;
  kotarea(z1, st);
  kotarea(z2, en);
  code = 0;
  // Equal zones are required because ends on opposite sides of the band would make the scan cross
  // it.
  if (std::abs(z1) <= 2 && std::abs(z2) <= 2 && z1 == z2) {
    int b1 = 0, c1 = 0, b2 = 0, c2 = 0;
    checkbeam(b1, c1, st, code);
    checkbeam(b2, c2, en, code);
    if (code == 0) {
      if (b1 != b2) code = 4;
      else if (c1 != c2) code = 17;
    }
  } else {
    code = std::abs(z1) == 9 || std::abs(z2) == 9 ? 3 : 5;
  }
}

}  // namespace vorn
