#include "diffractometer/collis.h"

#include <algorithm>
#include <cmath>

#include "files/reflfiles/zakladd.h"
#include "platform/blocks/konst.h"

namespace vorn {

namespace {

constexpr int Half = 262144;  // 180 degrees
constexpr int Full = 524288;
// The kappa block: row i holds from folded |kappa| S + (i - 1) D upwards.
constexpr int S = 118784, D = 7168;
constexpr int A[21] = {176504, 184456, 191640, 194832, 197768, 201520, 205184, 208888, 212728, 216720, 220752,
                       225000, 229344, 233040, 238064, 244392, 249544, 253792, 257280, 260640, 262143};
constexpr int B[21] = {9424,  27112, 36696, 40272, 43128, 46136, 48048, 49256, 49976, 50288, 50216,
                       49896, 49360, 47856, 47456, 48120, 47472, 47656, 48384, 48864, 262143};

}  // namespace

float uvnitr(float x) {
  while (x > kPiF) x -= 2.f * kPiF;
  while (x <= -kPiF) x += 2.f * kPiF;
  return x;
}

int iangle(float x) { return static_cast<int>(std::lround(static_cast<double>(Half) * x / kPiF)); }

int ibetw(int a, int h) {
  if (a == -h) return a;
  const int m = (a + (a >= 0 ? h : -h)) / (2 * h);
  return a - 2 * h * m;
}

void collis(int t1, int t2, int w1, int w2, int k1, int /*k2*/, int& icoll) {
  icoll = 0;
  int k = ibetw(k1, Half), wh = ibetw(w2, Half), dw = w1 - w2;
  int x = ibetw(w2 - 2 * t2 + Half, Half);  // the detector arm at the high end of the scan
  int y = (w1 - w2) - 2 * (t1 - t2);        // its travel over the scan
  int t20, t1c;
  if (k < 0) {
    // A negative kappa is the mirror image of the positive one.
    k = -k;
    wh = -wh;
    x = -x;
    dw = -dw;
    y = -y;
    t20 = -std::max(t1, t2);
    t1c = -std::min(t1, t2);
  } else {
    t20 = std::min(t1, t2);
    t1c = std::max(t1, t2);
  }
  if (k < S) return;
  const int i = (k - S) / D;  // row i + 1
  const int lo = B[i] - A[i], hi = Full - A[i] - B[i];
  if (x < lo) x += Full;
  if (x > hi || x + y < lo || x + y > hi) {
    icoll = 1;
    return;
  }
  t20 = 2 * t20 - Half + hi;
  t1c = 2 * t1c + Half + lo;
  if (wh < lo) wh += Full;
  const int we = wh + dw;
  if (wh > hi || we < lo || we > hi || ((wh > t20 || we > t20) && (wh < t1c || we < t1c))) icoll = 1;
}

int kolize(float kappa, float omega, float theta) {
  const float w = 0.375f * (kPiF / 180.f) * (zakladd.ScanA + zakladd.ScanB * std::tan(std::fabs(theta)));
  const int t = iangle(theta);
  int icoll = 0;
  collis(t, t, iangle(omega - w), iangle(omega + w), iangle(kappa), iangle(kappa), icoll);
  return icoll;
}

}  // namespace vorn
