// Shared block `edw`: the edit windows of all open dialogs (global index 1 to 100).
#pragma once
#include <string>

#include "platform/array1.h"

namespace vorn {

constexpr int MaxEdw = 100;

struct Edw {
  Arr1<float, MaxEdw> EdwXMin, EdwXMax, EdwYMin, EdwYMax;  // the box, absolute, rounded
  Arr1<int, MaxEdw> EdwState;  // 0 removed, 1 open, 4 made but closed
  Arr1<int, MaxEdw> EdwFirst;  // first character shown (from 1)
  Arr1<int, MaxEdw> EdwLast;   // last character place shown
  Arr1<int, MaxEdw> EdwLen;
  Arr1<int, MaxEdw> EdwUp, EdwDown;  // its up-down arrows, 0 none
  Arr1<int, MaxEdw> EdwCaret;
  Arr1<std::string, MaxEdw> EdwText;  // 256 characters
  // The current dialog's run and the dialog-local number of the window made last.
  int EdwFr = 1, EdwMax = 0, EdwLastMade = 0;
  Arr1<std::string, MaxEdw> EdwHotKey;  // 1 character, blank for none
  Arr2<std::string, 15, MaxEdw> EdwHelp;  // 15 lines of 60 characters, "@" ends
  Edw() {
    EdwFirst.fill(1);
    EdwText.fill(std::string(256, ' '));
    EdwHotKey.fill(" ");
    EdwHelp.fill(std::string(60, ' '));
  }
};
extern Edw edw;
void resetedw();

}  // namespace vorn
