/*
 * Rescales harmonic displacement values in place, for one atom slot or for both slot ranges, and
 * leaves atoms of other phases alone. Isotropic atoms use one constant, the others a factor per
 * component and composite part.
 */
#include "editm40/modulation/em40switchbetau.h"

#include "crystal/atoms.h"
#include "crystal/model/comp.h"
#include "platform/blocks/konst.h"
#include "crystal/model/metrics.h"

namespace vorn {

void em40switchbetau(int dir, int i) {
  const int kp = metrics.KPhase;
  // beta_ij = F_ij U_ij with the factors of each composite part, B = 8 pi^2 U.
  const float f = dir == 0 ? 1.f / konst.EightPiSq : konst.EightPiSq;
  auto convert = [&](int a) {
    if (cm4.AtPhase(a) != kp) return;
    const int part = cm4.AtPart(a) >= 1 && cm4.AtPart(a) <= MaxComp ? cm4.AtPart(a) : 1;
    if (cm4.AdpType(a) == 1) {
      cm4.Beta(1, a) *= f;
      return;
    }
    for (int j = 1; j <= 6; ++j) {
      const float g = metrics.UToBetaFactor(j, part, kp);
      // A zero factor would divide by zero, so that component is kept unconverted.
      if (g == 0.f) continue;
      cm4.Beta(j, a) = dir == 0 ? cm4.Beta(j, a) / g : cm4.Beta(j, a) * g;
    }
  };
  if (i > 0) {
    convert(i);
    return;
  }
  for (int a = 1; a <= cm4.NAtInd; ++a) convert(a);
  for (int a = 501; a <= 500 + cm4.NAtMol; ++a) convert(a);
}

}  // namespace vorn
