// The atoms of all molecular positions, after the independent atoms.
#pragma once

namespace vorn {

// Mode 0: geometry and the key records of the generated atoms; otherwise geometry only.
// ToListing 1 also writes an error message to the listing. ErrFlag 1 on failure.
void setmol(int Mode, int ToListing);

}  // namespace vorn
