/*
 * Slope and intercept come from the old b, which is saved before being overwritten.
 */
#include "powder/pwdprfprus.h"

namespace vorn {

void pwdprfprus(float xa, float ya, float& xb, float& yb, float& xs, float& ys, float ylim) {
  const float k = (yb - ya) / (xb - xa);
  const float q = ya - k * xa;
  xs = xb;
  ys = yb;
  xb = (ylim - q) / k;
  yb = ylim;
}

}  // namespace vorn
