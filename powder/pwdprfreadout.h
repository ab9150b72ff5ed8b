// The profile viewer's read-out: a field above the plot that shows the 2theta and the counts
// at the pointer where the plot was clicked.
#pragma once
#include <string>

namespace vorn {

// The text for 2theta th and counts c; dth is the 2theta of one pixel, which sets the decimals.
std::string pwdprfreadouttext(float th, float c, float dth);
// Makes the field in the strip above the plot (after each new window).
void pwdprfreadoutmake();
// Shows the values at the canvas point x, y of the plot.
void pwdprfreadout(float x, float y);
// The text shown last (empty before the first click).
const std::string& pwdprfreadoutshown();
// Puts back the screen under the field.
void pwdprfreadoutremove();

}  // namespace vorn
