// Shared blocks `scal` (twin volume fractions) and `comsg` (reflection generation).
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Scal {
  Arr1<float, MaxTwin> TwVol;  // domain 1 holds 1 minus the sum of the others
};
extern Scal scal;
void resetscal();

struct Comsg {
  int NRefGen = 0;  // reflections made by the last generation pass
};
extern Comsg comsg;
void resetcomsg();

}  // namespace vorn
