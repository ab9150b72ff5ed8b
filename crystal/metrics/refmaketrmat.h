// A local Cartesian frame given by two directions of the current phase's cell.
#pragma once

namespace vorn {

// Local Cartesian frame with axis i1 along u and axis i2 in the plane of u and v (u, v
// fractional, current phase): tm turns fractional coordinates into the frame, tmi back.
void refmaketrmat(const float* u, const float* v, int i1, int i2, float* tm, float* tmi);

}  // namespace vorn
