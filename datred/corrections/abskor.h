// The absorption correction of .m95: A* of a sphere or a cylinder from their tables, or
// integrated over the crystal faces, into every record.
#pragma once
#include <string>

namespace vorn {

// kind 0 removes the correction, 1 sphere, 2 cylinder, 3 the faces. ich 0 when .m95 was
// rewritten (and at once for kind 0 without an earlier correction); otherwise .m95 stays as
// it was. Sets TrMin and TrMax of zakladd and shows the transmission extremes.
void abskor(int kind, int& ich);
// The volume line of the extremes box: Vc (mm**3) with 8 to 0 decimals by its size.
std::string crystalvolumetext(double vc);

}  // namespace vorn
