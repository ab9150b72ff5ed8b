// The symmetry-generated multipole atoms of the current phase (atchd), from which the basin
// integration evaluates the density.
#pragma once

namespace vorn {

// Fills atchd; more images than the list holds are refused with an error (ErrFlag set).
void chdgensymmatoms();

}  // namespace vorn
