// Shared block `edwa`: the one edit window being typed into, its caret and the last click.
#pragma once

#include "platform/memory/array1.h"

namespace vorn {

struct Edwa {
  int CaretPos = 0;    // characters before the caret
  int CaretEdw = 0;    // window whose caret is drawn, 0 none
  int ClickPos = -1;   // character position under the last click in an edit window, -1 none
  float CaretUnit = 0.f;  // 2 pixels once the window exists
  int CaretColour = 0;
  Arr1<float, 3> CaretX, CaretY;  // the caret triangle as last drawn
  int CaretFill = 4;   // 4 filled (insert), 0 outline (overwrite)
  int EdwActive = 0;   // window last edited, 0 none
  int EdwDrawn = 0;    // window last drawn
  int EdwSelected = 0; // window whose whole text the next character typed replaces, 0 none
};
extern Edwa edwa;
void resetedwa();

}  // namespace vorn
