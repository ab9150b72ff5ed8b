// Shared block `gauss`: the integration grid of the absorption correction.
#pragma once
#include "platform/array1.h"

namespace vorn {

struct Gauss {
  Arr1<int, 3> NGrid;  // grid points along the three directions
};
extern Gauss gauss;
void resetgauss();

}  // namespace vorn
