// Shared block `twin`: twin domains and their matrices.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Twin {
  int NTwin = 1;  // 1 untwinned
  int NFractions = 1;  // volume fractions: the larger of NTwin and NPhase
  Arr1<int, MaxTwin> KPhaseTwin;
  Arr3<float, 3, 3, MaxTwin> RTw, RTwInv;  // domain 1 is the unit matrix

  Twin() {
    for (int i = 1; i <= 3; ++i) RTw(i, i, 1) = RTwInv(i, i, 1) = 1.f;
  }
};
extern Twin twin;
void resettwin();

}  // namespace vorn
