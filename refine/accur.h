// Shared block `accur`: the order limits of the Bessel-function method and its
// accuracy-failure mark, which the reflection pass reports.
#pragma once
#include "platform/array1.h"

namespace vorn {

struct Accur {
  Arr1<float, 50> acclim;
  int accfail = 0;  // 1 when the last reflection could not reach the accuracy asked
};
extern Accur accur;
void resetaccur();

}  // namespace vorn
