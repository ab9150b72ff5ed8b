/*
 * Carries the derivatives of one observation from dependent hydrogen parameters to the parameters
 * that drive them. Torsions of rotating groups come first, then the keep commands in turn: types
 * 11 to 13 pass on coordinates, type 31 passes on ADP. The ADP branches are the derivatives of the
 * assignments in riding() of refsetkeep.cpp, so the two must change together.
 */
#include <algorithm>

#include "crystal/atoms.h"
#include "crystal/basic.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/tensors.h"
#include "platform/blocks/konst.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/keeprotor.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/sf/sfcalc.h"

namespace vorn {

// The chain rule of the riding hydrogens and ADP of refsetkeep and of the rotating groups'
// torsions; the hydrogens keep their own derivatives.
void refdsetkeep() {
  float* der = derivs.DA.data();
  const int current = metrics.KPhase;
  metrics.KPhaseBasic = current;
  const Keepc& kc = keepc;
  if (!keeprotors.empty()) keeprotorderivatives(der);
  for (int c = 1; c <= kc.NKeep; ++c) {
    const int type = kc.KeepType(c);
    if (type >= 11 && type <= 13) {
      // A riding hydrogen moves with its central atom.
      const int central = kc.KeepAt(1, c);
      if (central < 1 || central > MaxAtAll) continue;
      const int pc = cm4.AtParFirst(central);
      for (int i = 1; i <= kc.KeepNH(c); ++i) {
        const int h = kc.KeepAt(7 + i, c);
        if (h < 1) continue;
        const int ph = cm4.AtParFirst(h);
        // A shift of the central atom moves the hydrogen by the same amount, so the factor is 1;
        // the coordinates follow ai at places 1 to 3.
        for (int l = 1; l <= 3; ++l) der[pc + l] += der[ph + l];
      }
      continue;
    }
    if (type != 31) continue;
    const int central = kc.KeepAt(1, c);
    if (central < 1) continue;
    // The metric factors below are read for metrics.KPhase, so the phase of the central atom must
    // be current; the caller's phase comes back after the loop.
    restorephase(std::max(1, cm4.AtPhase(central)));
    const int isw = std::max(1, cm4.AtPart(central));
    const int pc = cm4.AtParFirst(central) + 4;
    const bool isotropic = cm4.AdpType(central) < 2;
    const float r = kc.KeepDist(c);
    for (int i = 1; i <= kc.KeepNH(c); ++i) {
      const int h = kc.KeepAt(7 + i, c);
      if (h < 1) continue;
      const int ph = cm4.AtParFirst(h) + 4;
      if (cm4.AdpType(h) < 2) {
        if (isotropic) {
          // With r = 1.2, a hydrogen derivative of 5 adds 6 to that of the central atom.
          der[pc] += r * der[ph];
        } else {
          // Beq = (4/3) sum_ik beta_ik g_ik over the full tensor.
          for (int j = 1; j <= 6; ++j) {
            int a = 0, b = 0;
            indext(j, a, b);
            // An off-diagonal beta stands for two equal tensor elements, hence the weight 2.
            const float w = a == b ? 1.f : 2.f;
            der[pc + j - 1] += 4.f / 3.f * r * w * metrics.MetricDir(a, b, isw, metrics.KPhase) * der[ph];
          }
        }
      } else if (isotropic) {
        // One B drives all six betas of the hydrogen, so their contributions add up in a single
        // place.
        for (int j = 1; j <= 6; ++j)
          der[pc] += r * metrics.UToBetaFactor(j, isw, metrics.KPhase) / konst.EightPiSq * der[ph + j - 1];
      } else {
        for (int j = 1; j <= 6; ++j) der[pc + j - 1] += r * der[ph + j - 1];
      }
    }
  }
  restorephase(current);
}

}  // namespace vorn
