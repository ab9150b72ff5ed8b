// The mouse position in the map: picture, section and crystal coordinates.
#pragma once

namespace vorn {

// xp: picture coordinates of the pointer (x, y, 0), moved inside the map; xs: section
// coordinates (the third the section's); xc: fractional crystal coordinates.
void getcoord(float* xp, float* xs, float* xc);

}  // namespace vorn
