// Shared block `cross`: the check and radio boxes of all open dialogs (global index 1 to 200).
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxCrw = 200;

struct Cross {
  Arr1<float, MaxCrw> CrwXMin, CrwXMax, CrwYMin, CrwYMax;  // the square, absolute, rounded
  Arr1<int, MaxCrw> CrwState;  // 0 removed, 1 unchecked, 2 checked, 3 disabled, 4 closed
  Arr1<bool, MaxCrw> CrwOn;
  Arr1<int, MaxCrw> CrwCheck;
  Arr1<int, MaxCrw> CrwGroup;  // 0 check box, else the radio group
  Arr1<int, MaxCrw> CrwType;   // 1 label beside it, 2 symbol box
  TextTable<75, MaxCrw> CrwText;  // 75 characters
  int CrwFr = 1, CrwMax = 0, CrwLastMade = 0;
  Arr1<std::string, MaxCrw> CrwHotKey;  // 1 character, blank for none
  TextTable<60, 15, MaxCrw> CrwHelp;
  Arr1<float, MaxCrw> CrwLabelX, CrwLabelY;  // relative to the dialog
  Arr1<std::string, MaxCrw> CrwLabelJust;    // "L", "C" or "R"
  Cross() {
    CrwLabelJust.fill("L");
    CrwType.fill(1);
    CrwHotKey.fill(" ");
  }
};
extern Cross cross;
void resetcross();

}  // namespace vorn
