/*
 * Turns the scope chosen in the dialog into the limits and steps of the search box. Defaults and
 * limits are set first, then the command block is read, then the dialog may change it, and the
 * values are taken from the result. Depending on the mode the box comes from the prepared index
 * limits, from explicit limits or from a centre with a scope around it.
 */
#include "contour/topology/cpreadscope.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "crystal/atoms/atsym.h"
#include "fourier/deflim.h"
#include "fourier/fourblocks.h"
#include "fourier/fourcommands.h"
#include "fourier/setcommandsfourier.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

// The central point: explicit coordinates, three numbers typed in the dialog, or an atom.
bool centre(float* x) {
  // The forms are tried in this order: stored coordinates, typed numbers, atom name. A failure of
  // all three shows a message and returns false.
  const std::string label(usedpart(points.CenterLabel));
  if (eqigcase(label, "[neco]")) {
    for (int i = 1; i <= 3; ++i) x[i - 1] = points.CenterXYZ(i);
    return true;
  }
  std::string text = tofield(label, 256);
  int k = 0, bad = 0;
  sttoreal(text, k, x, 3, false, bad);
  // Text left over after the third number means that the label is not a plain triple, and it is
  // then tried as an atom.
  if (bad == 0 && idel(text.substr(static_cast<std::size_t>(k))) == 0) return true;
  int ia = 0, isym = 0, ierr = 0;
  float dx4[3], tz[3];
  atsym(label, ia, x, dx4, tz, isym, ierr);
  if (ierr == 0) return true;
  const std::string what = ierr == 2 ? " isn't on the file M40" : " isn't correct";
  fechybne(-1.f, -1.f, "atom " + label + what, "The part of the volume to be mapped isn't defined", 1, 2);
  return false;
}

}  // namespace

void cpreadscope(float* xmin, float* xmax, float* dx, int& ierr) {
  ierr = 0;
  defaultfourier();
  setfourint(FourOrient, -333);
  fourkeyint(FourOrient) = -333;
  for (int i = 1; i <= 6; ++i) limits.LimFirst(i) = NotGiven;
  deflim();
  nactifourier();
  if (units.ErrFlag != 0) {
    ierr = 1;
    return;
  }
  // The dialog shows explicit central coordinates as numbers.
  if (eqigcase(points.CenterLabel, "[neco]"))
    points.CenterLabel = tofield(compactnumbers(points.CenterXYZ(1), points.CenterXYZ(2), points.CenterXYZ(3)), 80);
  int mode = 1, ich = 0;
  makeits(mode);
  readscope(1, mode, ich);
  if (ich != 0 || units.ErrFlag != 0) {
    ierr = 1;
    return;
  }
  int border = fourkeyint(FourAddbord);
  const float step = fourkeyreal(FourStep);
  const int kp = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  int part = fourkeyint(FourSubsys);
  if (part < 1 || part > MaxMapParts) part = 1;
  if (mode == 1) {
    for (int i = 1; i <= 3; ++i) {
      const float lo = mezefou.IndFirst(i, part), hi = mezefou.IndLast(i, part);
      const float a = metrics.CellDir(i, part, kp);
      // Rounding to whole intervals makes the step divide the range exactly. With a = 10, limits 0
      // to 0.5 and step 0.3, 16.67 becomes 17 and dx is 0.5/17. At least one interval keeps the
      // division defined.
      const int n = std::max(1, static_cast<int>(std::lround(a * (hi - lo) / step)));
      xmin[i - 1] = lo;
      xmax[i - 1] = hi;
      dx[i - 1] = (hi - lo) / static_cast<float>(n);
    }
  } else if (mode == 2) {
    border = 0;
    for (int i = 1; i <= 3; ++i) {
      xmin[i - 1] = limits.LimFirst(i);
      xmax[i - 1] = limits.LimLast(i);
      dx[i - 1] = limits.LimStep(i);
    }
  } else {
    border = 0;
    float x[3];
    if (!centre(x)) {
      // The user has already seen the message, so the error flag is cleared and the caller learns
      // of the failure from ierr.
      units.ErrFlag = 0;
      ierr = 1;
      return;
    }
    for (int i = 1; i <= 3; ++i) {
      const float a = metrics.CellDir(i, 1, kp);
      const int n = static_cast<int>(std::lround(0.5f * points.CenterScope(i) / step));
      // A scope too small for one step leaves a single point, xmin = xmax; dx is then 1 because
      // the search divides by it. A scope of 2 with step 0.3 gives n = 3, three steps to either
      // side.
      dx[i - 1] = n == 0 ? 1.f : step / a;
      xmin[i - 1] = x[i - 1] - static_cast<float>(n) * dx[i - 1];
      xmax[i - 1] = x[i - 1] + static_cast<float>(n) * dx[i - 1];
    }
  }
  fourkeyint(FourAddbord) = border;
  setfourint(FourAddbord, border);
  // The border widens the box by one step at each end, so the grid gains two points per axis. The
  // other two modes have set it to zero.
  if (border != 0)
    for (int i = 0; i < 3; ++i) {
      xmin[i] -= dx[i];
      xmax[i] += dx[i];
    }
  for (int i = 1; i <= 6; ++i) limits.MapAxis(i) = i;
}

}  // namespace vorn
