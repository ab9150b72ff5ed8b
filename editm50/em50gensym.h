// The group-symbol parser: a space-group or (3+1)-dimensional superspace-group symbol, or a
// generator string, becomes the operators and centring of composite part 1 of the current phase.
#pragma once

namespace vorn {

// fromcell: derive the crystal system from the cell while the unique axis is unset, and allow
// the centring dialog of an X lattice; checkq: test a (3+1)-dimensional group against the type
// of its modulation vector; askdelta: ask the internal translations above four dimensions.
// ierr 0 success, 1 error (shown, or a dialog cancelled), 2 the group exists only with another
// monoclinic unique axis than the cell's.
void em50gensym(bool fromcell, bool checkq, bool askdelta, int& ierr);
// The kind of a 3-vector: 0 zero; 1, 2, 3 along that axis; -1, -2, -3 in the plane normal
// to that axis; 4 general.
int em50irrtype(const float* v);
// The unique-axis dialog: CrSystemAxis = axis, then the axis the user checks.
void em50readmonoclinic(int axis);

}  // namespace vorn
