/*
 * Builds the calculated profile in the shared list prflist, one reflection for each call. The call
 * with first set must come before the others, because it fills PrfBackY, the background that later
 * calls put under their single peak, and starts the running total PrfSumY. That call then goes on
 * to add its own reflection, while a call with only last set returns after the copy.
 */
#include "powder/pwdprfsum.h"

#include "crystal/model/phaseswitch.h"
#include "crystal/scattering/reflindices.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/konst.h"
#include "powder/powder.h"
#include "powder/pwdabsorption.h"
#include "powder/pwdsetbackground.h"
#include "refine/powder/prfl.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

void pwdprfsum(int j1, int j2, int ir, int first, int last) {
  PrfList& b = prflist;
  if (first != 0) {
    pwdsetbackground();
    float terms[MaxBckg];
    for (int i = j1; i <= j2; ++i) {
      float bkg = 0.f;
      pwdgetbackground(pwdp.DegPwd(i), bkg, terms);
      b.PrfSumY(i) = bkg;
      b.PrfBackY(i) = bkg;
    }
  } else if (last != 0) {
    for (int i = j1; i <= j2; ++i) b.PrfCompY(i) = b.PrfSumY(i);
    return;
  }
  // The peak sits at the listed position plus its shift.
  const float theta = 0.5f * (b.BraggArr(ir) + b.BraggShift(ir)) * kToRadF;
  // The code holds the phase in its hundreds, counted from 0: 205 selects phase 3.
  restorephase(b.BraggCode(ir) / 100 + 1);
  float h[3], sinthl = 0.f;
  int ind[6];
  for (int j = 1; j <= 6; ++j) ind[j - 1] = b.BraggInd(j, ir);
  // The peak alone: no derivatives and nothing filed in the slots of the profile pass.
  const int deriv = klicer.WithDeriv;
  const int component = pwdr.Component;
  klicer.WithDeriv = 0;
  pwdr.Component = 0;
  fromindsinthl(ind, h, sinthl, refl.sinthlq, 1, 0);
  setproffun(h, ind + 3, theta);
  const float low = pwdr.RangeLow, high = pwdr.RangeHigh, peak = pwdr.Th2;
  for (int i = j1; i <= j2; ++i) {
    const float t = pwdp.DegPwd(i) * kToRadF;
    b.PrfCompY(i) = b.PrfBackY(i);
    const float a = pwdabsorption(t);
    if (low <= t && t <= high) {
      const float c = b.BraggInt(ir) * prfl(t - peak) / a;
      b.PrfCompY(i) += c;
      b.PrfSumY(i) += c;
    }
  }
  // Both switches are shared with the profile pass and must be put back.
  klicer.WithDeriv = deriv;
  pwdr.Component = component;
}

}  // namespace vorn
