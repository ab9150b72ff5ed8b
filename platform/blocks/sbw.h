// Shared block `sbw`: the scroll windows of all open dialogs (global index 1 to 5).
#pragma once
#include <string>
#include <vector>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxSbw = 5;
constexpr int MaxSbwRows = 60;  // rows of one page

struct Sbw {
  Arr1<float, MaxSbw> SbwXMin, SbwXMax, SbwYMin, SbwYMax;  // text area, rounded
  Arr1<int, MaxSbw> SbwLn;
  Arr1<int, MaxSbw> SbwRows;
  Arr1<int, MaxSbw> SbwChars;
  Arr1<float, MaxSbw> SbwRowYd;  // height of a row
  Arr1<int, MaxSbw> SbwType;     // 1 menu, 2 text
  // Slot 1 is the vertical bar.
  Arr2<float, 2, MaxSbw> SbwBarXMin, SbwBarXMax, SbwBarYMin, SbwBarYMax;
  // Slot 1 the up arrow, slot 2 the down arrow.
  Arr2<float, 4, MaxSbw> SbwArrXMin, SbwArrXMax, SbwArrYMin, SbwArrYMax;
  Arr1<float, MaxSbw> SbwSlXMin, SbwSlXMax, SbwSlYMin, SbwSlYMax;  // the slider as last drawn
  Arr1<int, MaxSbw> SbwSlLen;  // slider length in pixels, 0 when every line fits (no bar)
  Arr1<int, MaxSbw> SbwCut;
  Arr1<int, MaxSbw> SbwNLines;
  Arr1<int, MaxSbw> SbwFirst, SbwLast;
  Arr1<int, MaxSbw> SbwSel;    // selected line of a menu, 0 none
  Arr1<int, MaxSbw> SbwState;  // 0 not made, 1 open, 4 closed
  int SbwFr = 1, SbwMax = 0, SbwLastMade = 0;
  int SbwActive = 0;  // window that takes keys, 0 none
  Arr2<int, MaxSbwRows, MaxSbw> SbwRowColour;
  TextTable<256, MaxSbwRows, MaxSbw> SbwRowText;  // 256 characters, as read
  TextTable<256, MaxSbwRows, MaxSbw> SbwRowShow;  // 256 characters, as shown
  TextTable<256, MaxSbw> SbwFile;  // 256 characters
  // Byte offset of each line of the contents file (and of its end), taken when it is counted,
  // so that a page is reached without reading the lines before it.
  Arr1<std::vector<long long>, MaxSbw> SbwLineStart;
};
extern Sbw sbw;
void resetsbw();

}  // namespace vorn
