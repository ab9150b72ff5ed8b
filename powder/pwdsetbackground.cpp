/*
 * Evaluates the powder background as a sum over the chosen basis plus an optional manual line.
 * pwdsetbackground reduces the measured range to two shared numbers, a scale and a shift, and
 * pwdgetbackground uses them to turn 2theta into the variable of the basis. The map must therefore
 * be set again after the profile points or the basis type change, before the next evaluation;
 * pwdgetallbackground runs both steps in that order.
 */
#include "powder/pwdsetbackground.h"

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/konst.h"
#include "refine/powder/backgroundbases.h"

namespace vorn {

namespace {

// x = a (2theta + b), fixed by pwdsetbackground until its next call.
float mapScale = 0.f, mapShift = 0.f;

}  // namespace

void pwdsetbackground() {
  const int type = pwdc.BckgType;
  // Type 4 takes its variable from th alone and other types have no basis, so the old map can
  // stay.
  if (type != 1 && type != 2 && type != 3) return;
  int i1 = 0, i2 = 0;
  for (int i = 1; i <= pwdp.NPnts; ++i)
    if (pwdp.YoPwd(i) > 0.f) {
      i1 = i;
      break;
    }
  for (int i = pwdp.NPnts; i >= 1; --i)
    if (pwdp.YoPwd(i) > 0.f) {
      i2 = i;
      break;
    }
  const float range = i1 > 0 ? pwdp.DegPwd(i2) - pwdp.DegPwd(i1) : 0.f;
  if (range == 0.f) {
    mapScale = mapShift = 0.f;
    return;
  }
  if (type == 3) {
    mapScale = kPiF / range;
    mapShift = -pwdp.DegPwd(i1);
  } else {
    // A range of 10 to 90 gives scale 0.025 and shift -50: 10 maps to -1, 50 to 0 and 90 to 1.
    mapScale = 2.f / range;
    mapShift = -0.5f * (pwdp.DegPwd(i1) + pwdp.DegPwd(i2));
  }
}

void pwdgetbackground(float th, float& bkg, float* f) {
  const int type = pwdc.BckgType;
  const int n = pwdc.BckgNum < MaxBckg ? pwdc.BckgNum : MaxBckg;
  const float* c = pwdc.BckgPar.data();
  const float x = type == 4 ? th * (kPiF / 180.f) : mapScale * (th + mapShift);
  switch (type) {
    case 1: bkg = flegen(c, f, x, n); break;
    case 2: bkg = chebev(c, f, x, n); break;
    case 3:
    case 4: bkg = cosbackg(c, f, x, n); break;
    default: bkg = 0.f;
  }
  if (pwdc.ManBckg > 0) bkg += pwdmanualbackground(th);
}

float pwdmanualbackground(float th) {
  const int n = pwdc.NManBckg;
  if (n < 2) return 0.f;
  const auto& x = pwdc.ManBckgX;
  const auto& y = pwdc.ManBckgY;
  // With points at 10, 20 and 30, th = 25 stops at j = 3 and uses the segment 20..30; th = 35
  // stops there too, as j never passes n.
  int j = 2;
  while (j < n && th >= x(j)) ++j;
  // A segment of zero width (only the end ones can be met) has no slope: the nearest segment
  // with a width carries the line.
  int i = j - 1;
  const int i0 = i;
  while (x(j) == x(i) && j < n) ++i, ++j;
  if (x(j) == x(i)) {
    i = i0, j = i0 + 1;
    while (x(j) == x(i) && i > 1) --i, --j;
  }
  if (x(j) == x(i)) return y(i);
  return y(i) + (th - x(i)) * (y(j) - y(i)) / (x(j) - x(i));
}

void pwdgetallbackground() {
  pwdsetbackground();
  float f[MaxBckg];
  for (int i = 1; i <= pwdp.NPnts; ++i) pwdgetbackground(pwdp.DegPwd(i), pwdp.YbPwd(i), f);
}

}  // namespace vorn
