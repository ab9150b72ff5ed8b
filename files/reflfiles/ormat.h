// Shared block `ormat`: the orientation (UB) matrix of the data set and its inverse, and the
// matrix as an instrument gave it (the axis-convention test keeps it there).
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Ormat {
  Arr2<float, 3, 3> UB, UBI;
  Arr2<float, 3, 3> UBGiven;  // by columns, as typed or read, before the axes are turned
};
extern Ormat ormat;
void resetormat();

}  // namespace vorn
