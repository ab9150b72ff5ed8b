// Frees the dialog slots, buttons, boxes, edit and selection windows and icons that the last
// command left in use.
#pragma once

namespace vorn {

void testuzavreni();

}  // namespace vorn
