// Shared block `updownc`: the up-down arrows of all open dialogs (global index 1 to 50).
#pragma once

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxUpDown = 50;

struct Updownc {
  Arr1<float, MaxUpDown> UpDownXMin, UpDownXMax, UpDownYMin, UpDownYMax;  // face, rounded
  // State code with the direction as its sign: positive up, negative down.
  Arr1<int, MaxUpDown> UpDownState;
  Arr1<int, MaxUpDown> UpDownEdw;  // edit window it belongs to, 0 stand-alone
  int UpDownFr = 1, UpDownMax = 0, UpDownLastMade = 0;
};
extern Updownc updownc;
void resetupdownc();

}  // namespace vorn
