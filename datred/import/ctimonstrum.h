// The basic data of D9-ILL and Hasylab data collections: the orientation matrix, wave length
// and standards from the parameter files beside the data file, completed in a dialog.
#pragma once

namespace vorn {

// Reads ".ubm" (D9) or ".mat", runs the dialog, writes ".mat" and turns the matrix into the
// program's axes; ErrFlag 1 after Esc or a failure.
void ctimonstrum();

}  // namespace vorn
