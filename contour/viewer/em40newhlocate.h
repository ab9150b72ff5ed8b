// The map location of the per-atom hydrogen dialog: the group placed with occupancy 0 on a
// scratch copy of the structure in a private directory of the temporary directory, the
// structure factors and a difference map computed there once per call, and the torsion taken
// from a section of that map.
#pragma once

namespace vorn {

// angle: the torsion taken, or with ich 1 (cancelled, or no map shown) the torsion the group
// had. The model, .m40 and the keep records are as before the call.
void em40newhlocate(float& angle, int& ich);
// The scratch directory and all in it removed, and taken off the temporary files.
void em40newhcleanup();
// The scratch directory of the present call, empty when none was made.
const char* em40newhscratch();

}  // namespace vorn
