// The basic data of the current phase in the listing: radiation, cell and symmetry of every
// composite part, and the scattering factors of the atom types.
#pragma once

namespace vorn {

// Writes the sections to ListingUnit.
void inform50();

}  // namespace vorn
