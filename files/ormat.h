// Shared block `ormat`: the orientation (UB) matrix of the data set and its inverse.
#pragma once
#include "platform/array1.h"

namespace vorn {

struct Ormat {
  Arr2<float, 3, 3> UB, UBI;
};
extern Ormat ormat;
void resetormat();

}  // namespace vorn
