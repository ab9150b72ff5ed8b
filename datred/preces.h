// Shared block `preces`: the order in which the reflection lists of data reduction arrange
// the indices (slowest first).
#pragma once
#include "platform/array1.h"

namespace vorn {

struct Preces {
  Arr1<int, 6> IndPerm;  // position k takes index IndPerm(k)
  Preces() {
    for (int k = 1; k <= 6; ++k) IndPerm(k) = k;
  }
};
extern Preces preces;

}  // namespace vorn
