// The picture of the scan profile in the profile browser's graph window.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// Draws the profile window for the range xmin..xmax, ymin..ymax (the transformation already
// set): title, frame and axes, the edited (Green) and measured (White) curves, the background
// level and the centroid (dashed Red), the I(sigma) texts of rows 1 and 2 (integrated anew),
// the message, the points, and the Yellow triangle of the expected position. Draws to the
// output of commhc.HardCopy, which is 0 again afterwards.
void kresliprofil(std::string_view title, float xmin, float xmax, float ymin, float ymax, std::string_view message);
// The I(sigma) text of row r (1 or 2): the intensity and, in parentheses, its s.u., both
// rounded to integers, without blanks.
std::string prfitext(int r);
// Rewrites the I(sigma) text of row r on the screen when it changed.
void prfshowitext(int r);

}  // namespace vorn
