// Cutting a curve segment where it crosses a horizontal line.
#pragma once

namespace vorn {

// Moves b onto the crossing of the line through a and b with y = ylim; xs, ys get the old b.
// a and b must differ in both x and y.
void pwdprfprus(float xa, float ya, float& xb, float& yb, float& xs, float& ys, float ylim);

}  // namespace vorn
