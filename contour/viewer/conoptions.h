// The "Options" dialog of the Contour window and the states of its section and atom buttons.
#pragma once

namespace vorn {

// Locator distance, occupancy cut-off, drawing model and same-type bonds.
void conoptions();
// "M%-", "M%+", "%Go to" and "At%oms ON" enabled or disabled from the section state and the
// drawatom list.
void conupdatemapsbuttons();

}  // namespace vorn
