// X-ray form-factor tables of the atom types of the current phase, and with the multipole
// model their core and valence tables.
#pragma once
#include <string_view>

namespace vorn {

// Builds FFBasic of every type from "atoms.dat" by FFType (the tables in steps, the
// equidistant grid or the analytical form); with the multipole model FFCore and FFVal from the
// wave-function file (hydrogen: the tabulated SDS form factor or one Slater function).
// Stops at the first type whose table does not read; the types before keep their tables.
void em50buildfftables();
// The ".cvf" check of element sym: 1 for a "core" and 10 for a "valence" block of the
// structure's ".cvf" (with AllowCvf); unless both are there the warning names what to add.
// Returns the count.
int em50cvfwarning(std::string_view sym);

}  // namespace vorn
