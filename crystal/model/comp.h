// Shared block `comp`: composite parts and their W matrices.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Comp {
  int NComp = 1;  // parts of the current phase, 1 for an ordinary structure
  Arr1<int, MaxPhase> NCompPhase;
  // NDim x NDim by columns in the first NDim^2 slots; part 1 the unit matrix.
  Arr3<float, 36, MaxComp, MaxPhase> WMat, WMatInv;
  Arr4<float, 3, 3, MaxComp, MaxPhase> ZMat, ZMatInv;
};
extern Comp comp;
void resetcomp();

}  // namespace vorn
