// Shared block `edw`: the edit windows of all open dialogs (global index 1 to 100).
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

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
  TextTable<256, MaxEdw> EdwText;  // 256 characters
  // The current dialog's run and the dialog-local number of the window made last.
  int EdwFr = 1, EdwMax = 0, EdwLastMade = 0;
  Arr1<std::string, MaxEdw> EdwHotKey;  // 1 character, blank for none
  TextTable<60, 15, MaxEdw> EdwHelp;  // 15 lines of 60 characters, "@" ends
  // The values of input fields: an integer kind keeps n, a real kind r, each word also holding
  // the other form converted. Number fields: 1 value, 2 minimum, 3 maximum, 4 step, 5 steps.
  struct Word {
    float r = 0.f;
    int n = 0;
  };
  Arr2<Word, 10, MaxEdw> EdwValue;
  Arr1<int, MaxEdw> EdwCheck;  // leaving the window (or stepping it) is a check point
  Arr1<int, MaxEdw> EdwMode;   // 0 text, 1..9 reals, 11..19 reals as fractions, -1..-9 integers
  TextTable<75, MaxEdw> EdwLabel;          // 75 characters, "%" before the hot key
  Arr1<std::string, MaxEdw> EdwLabelJust;  // "L", "C" or "R"
  Arr1<float, MaxEdw> EdwLabelX, EdwLabelY;  // relative to the dialog, rounded
  Edw() {
    EdwLabelJust.fill("L");
    EdwFirst.fill(1);
    EdwHotKey.fill(" ");
  }
};
extern Edw edw;
void resetedw();

}  // namespace vorn
