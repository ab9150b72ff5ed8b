// The map region of a Fourier run: central point, orientation, crystal-axis and map-axis
// limits, the border, the grid and its checks.
#pragma once

namespace vorn {

// Sets up `limits` from the keywords, `points` and `mezefou`; ErrFlag 1 after a reported
// failure.
void fourregion();
// Map axis k's label in messages: "x", "y", "z" in three dimensions, else "x1".."x6".
const char* regionaxislabel(int axis);

}  // namespace vorn
