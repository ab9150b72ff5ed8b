// Preparation of the atom list of the distance calculation: peaks of the last Fourier peak
// search taken in as atoms, coordinates rounded to their s.u., and atoms of zero occupancy or
// coinciding with an earlier central atom taken out of the selections.
#pragma once

namespace vorn {

// Peaks of the "max"/"min" sections of .m40 as atoms, as the keyword include asks; include is
// cut to the sections present.
void inclat();
// With sx and iround non-zero: sx to its first decimal digit that is at least 1 after adding
// 0.05, and x to the same decimal (0.123456(234) -> 0.123(2)).
void round(float& x, float& sx, int iround);
void deleq();

}  // namespace vorn
