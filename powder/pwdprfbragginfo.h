// The reflections under the pointer in a row of Bragg ticks of the profile viewer.
#pragma once

namespace vorn {

// row: the phase whose ticks were clicked. Highlights the ticks of that phase within 6 pixels
// of the pointer, lists them in an information window until a press or Escape, then draws
// the ticks again. The event kind is cleared on return.
void pwdprfbragginfo(int& row);

}  // namespace vorn
