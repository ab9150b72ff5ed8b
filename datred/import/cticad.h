// The header of a CAD4 data-collection file on unit 71 into the basic data of the data set.
#pragma once

namespace vorn {

// The orientation matrix, the mean wave length, the cell, the kappa, scan and profile
// constants; units.ErrFlag 1 after a message when a header record is missing or unreadable.
void cticad();

}  // namespace vorn
