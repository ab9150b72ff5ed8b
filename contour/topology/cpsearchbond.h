// Critical points on every bond of the distance list within the bond-length interval.
#pragma once

namespace vorn {

// The listing .cp of the points found between the atoms of every bond.
void cpsearchbond();

}  // namespace vorn
