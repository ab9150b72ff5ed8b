// Rotation matrices about the coordinate axes, shared by the data-reduction readers and the
// diffractometer tools.
#pragma once

namespace vorn {

// r (3 x 3 by columns) = the right-handed rotation by angle (degrees) about axis |axis|
// (1 x, 2 y, 3 z); a negative axis turns the other way.
void setrotmataboutaxis(float angle, int axis, float* r);

}  // namespace vorn
