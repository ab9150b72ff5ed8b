// Shared block `selw`: the selection windows of all open dialogs (global index 1 to 200).
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxSelw = 200;

struct Selw {
  Arr1<float, MaxSelw> SelwXMin, SelwXMax, SelwYMin, SelwYMax;  // absolute, not rounded
  Arr1<int, MaxSelw> SelwState;  // 0 removed, 1 not selected, 2 selected, 4 closed
  Arr1<int, MaxSelw> SelwGroup;
  Arr1<bool, MaxSelw> SelwOn;
  Arr1<std::string, MaxSelw> SelwText;  // 80 characters
  Arr1<int, MaxSelw> SelwCheck;  // a click is a check point of the dialog loop
  int SelwFr = 1, SelwMax = 0, SelwLastMade = 0;
  Selw() { SelwText.fill(std::string(80, ' ')); }
};
extern Selw selw;
void resetselw();

}  // namespace vorn
