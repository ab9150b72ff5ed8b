// Shared block `meze`: the reflection limits of the basic data. The eight limits of
// sin(th)/lambda and of intensity divide the reflections above 3 sigma into eight groups
// of equal size.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Meze {
  int NoOfRef = 0;  // "noofref"
  Arr1<float, 8> SLimits, FLimits;
};
extern Meze meze;
void resetmeze();

}  // namespace vorn
