/*
 * Turns the pointer position into picture, section and crystal coordinates. The section point is
 * clamped to the map limits and transformed back, so the picture point returned is the one moved
 * inside the map.
 */
#include "contour/sections/getcoord.h"

#include <algorithm>

#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "platform/blocks/event.h"
#include "crystal/model/modul.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/graphwindow.h"

namespace vorn {

void getcoord(float* xp, float* xs, float* xc) {
  xp[0] = fex2xo(event.XPos);
  xp[1] = fey2yo(event.YPos);
  xp[2] = 0.f;
  for (int i = 0; i < 3; ++i) {
    xs[i] = 0.f;
    for (int j = 0; j < 3; ++j) xs[i] += obrez.PlotMatrixInv(i + 1, j + 1) * xp[j];
  }
  xs[2] = mapy.XSec(1);
  for (int i = 0; i < 2; ++i) {
    const float lo = std::min(mapy.XMin(i + 1), mapy.XMax(i + 1)), hi = std::max(mapy.XMin(i + 1), mapy.XMax(i + 1));
    xs[i] = std::clamp(xs[i], lo, hi);
  }
  for (int i = 0; i < 3; ++i) {
    xp[i] = 0.f;
    for (int j = 0; j < 3; ++j) xp[i] += worksp.PlotMatrix(i + 1, j + 1) * xs[j];
  }
  if (mapy.Axes123Real != 0) {
    prevod(1, xs, xc);
    return;
  }
  for (int i = 0; i < 3; ++i) xc[i] = 0.f;
  for (int i = 1; i <= modul.NDim && i <= 6; ++i) {
    const int j = mapy.AxisOrder(i);
    if (j < 1 || j > 3) continue;
    // Map axes 1 and 2 follow the pointer, later ones the section values. If AxisOrder(1) is 3,
    // xs[0] goes to xc[2].
    xc[j - 1] = i <= 2 ? xs[i - 1] : mapy.XSec(i - 2);
  }
}

}  // namespace vorn
