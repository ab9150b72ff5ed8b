// The distance core: every image of every selected neighbour of every selected central atom
// within the limits of the central atom's type, with its s.u., symmetry text and CIF code, in
// the record files .l61 (and .l62 and the listing under the Dist run).
#pragma once

namespace vorn {

void distat();

// The parts of the distance core that are built apart: the angles at the central atom after
// each accepted image, the bond-valence sums and the coordination tables against t. Each sets
// ErrFlag on failure.
void uhelat(int i, int j);
void distbondvalsums();
void distcoordinationtables();

}  // namespace vorn
