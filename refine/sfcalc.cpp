/*
 * Defines the global reflection, index, work and derivative blocks, the last filled with zeros.
 */
#include "refine/sfcalc.h"

#include "crystal/keys.h"

namespace vorn {

Refl refl;
Ind ind;
Calcc calcc;
Derivs derivs;
Arr1<float, MaxAtAll> AnomRatio;

void resetrefl() { refl = Refl(); }

Derivs::Derivs() : DA(MaxKeys + 1, 0.f), DB(MaxKeys + 1, 0.f), DT(MaxKeys + 1, 0.f) {}

}  // namespace vorn
