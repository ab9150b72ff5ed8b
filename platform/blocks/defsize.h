// Shared block `defsize`: default item sizes of the dialogs in canvas units, in this order.
// With graphics the start-up rounds them to whole pixels and sets FrameWidth.
#pragma once

namespace vorn {

struct Defsize {
  float CrwXd = 7, CrwYd = 7;          // radio box
  float CheckXd = 5, CheckYd = 5;      // check box
  float EdwYd = 7;                     // edit-window height
  float ButYd = 7;                     // push-button height
  float UpDownXd = 7, UpDownYd = 7;    // up-down arrow
  float SelwYd = 7;                    // selection-window height
  float MenuLineYd = 8;                // one menu line
  float FrameWidth = 0;                // frame of dialogs and menus, 3 pixels once the window exists
};
extern Defsize defsize;
void resetdefsize();

}  // namespace vorn
