// The keyword tables of the four command blocks: shared blocks `cmdref` ("refine"),
// `cmdfour` ("fourier"), `cmddist` ("dist") and `concmd` ("contour"). Slots count from 1:
// the integer keywords, then the real keywords, then the list commands and the keywords the
// component reads itself. Free slots carry names that no input can produce.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxCmdSlots = 120;

struct CmdTable {
  int IntFirst = 0, IntLast = 0;      // integer slots
  int RealFirst = 0, RealLast = 0;    // real slots
  int NKeys = 0;                      // slots in use, searched by the keyword reader
  int TableSize = 0;
  // Indexed by slot; the integer arrays serve the integer slots, the real ones the real slots.
  Arr1<int, MaxCmdSlots> IntValue;
  Arr1<float, MaxCmdSlots> RealValue;
  Arr1<float, MaxCmdSlots> RealDefault;
  Arr1<int, MaxCmdSlots> IntDefault;
  Arr1<std::string, MaxCmdSlots> KeyName;  // 8 characters, lower case, blank-padded
};

extern CmdTable cmdref, cmdfour, cmddist, concmd;
void resetcmdref();
void resetcmdfour();
void resetcmddist();
void resetconcmd();

}  // namespace vorn
