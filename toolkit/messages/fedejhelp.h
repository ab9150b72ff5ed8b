// The question mode of a dialog with a "?" button.
#pragma once

namespace vorn {

// IHELP is the dialog-local number of the "?" button. Until "?" is pressed again or Escape
// comes, presses on buttons, edit windows and check boxes show their help beside them; every
// other event is left to ACTION, which reads the event record.
void fedejhelp(int ihelp, void (*action)());

}  // namespace vorn
