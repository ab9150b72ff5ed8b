// The Contour program and its entry in the main program's slots.
#pragma once

namespace vorn {

// Run -> Contour: the preparation, the viewer, and the model and the files put back.
void contour();
// Fills the main program's slot of the Contour program.
void installcontour();

}  // namespace vorn
