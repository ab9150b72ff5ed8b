// The overall records of the structure-parameter file: the scale vector (whose last slots carry
// the volume fractions 2..NFractions while on file), the overall displacement parameter, the
// twelve extinction parameters of each radiation and, with "refofanom", the refined f' and f''
// of the atom types. Works at the current position of the unit M40Unit.
#pragma once

namespace vorn {

// klic 0 reads, any other value writes; klic 1 first copies the volume fractions into their
// scale slots. tisk 1 echoes the value lines read and copies messages to the listing.
// ErrFlag 1 on a read or write error; a value too wide for its columns is refused with a
// message naming it, before anything of the records is written.
void m40overall(int klic, int tisk);

}  // namespace vorn
