// Shared block `but`: the push buttons of all open dialogs (global index 1 to 100).
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxButtons = 100;

struct But {
  Arr1<float, MaxButtons> ButtonXMin, ButtonXMax, ButtonYMin, ButtonYMax;  // face, rounded
  Arr1<int, MaxButtons> ButtonState;  // 0 removed, 1 off, 2 on, 3 disabled, 4 closed
  int ButtonImmediate = 0;  // 1 while a dialog loop runs: presses and releases show at once
  TextTable<40, MaxButtons> ButtonText;        // 40 characters; "%" before the hot key
  Arr1<std::string, MaxButtons> ButtonHotKey;  // 1 character, lower case, blank for none
  // The current dialog's run and the dialog-local number of the button made last.
  int ButtonFr = 1, ButtonMax = 0, ButtonLastMade = 0;
  // Help texts: 15 lines of 60 characters per button, a line "@" ends the text.
  TextTable<60, 15, MaxButtons> ButtonHelp;
  But() {
    ButtonXMin.fill(0.f);
    ButtonXMax.fill(0.f);
    ButtonYMin.fill(0.f);
    ButtonYMax.fill(0.f);
    ButtonState.fill(0);
    ButtonHotKey.fill(" ");
  }
};
extern But but;
void resetbut();

}  // namespace vorn
