/*
 * Fills the profile parameters of one phase, either from fixed defaults together with that phase's
 * own cell and modulation vectors, or from another phase. The target is switched to first and
 * saved last, because several settings are written through members that carry no phase index.
 */
#include "powder/pwdcopypowderpar.h"

#include "crystal/model/phaseswitch.h"
#include "files/reflfiles/pwdc.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"

namespace vorn {

void pwdcopypowderpar(int source, int target) {
  switchphase(target);
  const int t = target;
  if (source == 0) {
    pwdc.ProfFun = 1;
    pwdc.Strain = 0;
    pwdc.Asymm = 0;
    pwdc.NAsymPar = 0;
    pwdc.PrefOr = 0;
    pwdc.PrefSum = 2.f;
    pwdc.Cutoff = 8.f;
    for (int i = 1; i <= 6; ++i) pwdc.PwdCell(i, t) = metrics.CellDir(i, 1, t);
    for (int q = 1; q <= modul.NDimI; ++q)
      for (int c = 1; c <= 3; ++c) pwdc.PwdQ(c, q, t) = modul.QVec(c, q, 1, t);
    const float gauss[4] = {0.f, 0.f, 5.f, 0.f};
    // The array counts from 0 and GaussPar from 1, so the 5 lands in GaussPar(3, t).
    for (int i = 1; i <= 4; ++i) pwdc.GaussPar(i, t) = gauss[i - 1];
  } else {
    // Cell and modulation vectors are not copied: the target keeps its own.
    const int s = source;
    pwdc.ProfFun = pwdc.ProfFunPhase(s);
    pwdc.Cutoff = pwdc.CutoffPhase(s);
    for (int i = 1; i <= 4; ++i) pwdc.GaussPar(i, t) = pwdc.GaussPar(i, s);
    for (int i = 1; i <= 5; ++i) pwdc.LorentzPar(i, t) = pwdc.LorentzPar(i, s);
  }
  savephase();
}

}  // namespace vorn
