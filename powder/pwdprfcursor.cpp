// The cursor mode of the profile viewer's "%Info" button: a line that follows the pointer and,
// after a second of rest, the values of the profile at it.
#include <cmath>

#include "files/reflfiles/pwdp.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/maths/locate.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfinfo.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfview.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

namespace {

// In plot mode E a second drawing at the same x takes the line off again, so a line on the screen
// must later be drawn once more at exactly that x.
void line(float x) {
  const float xs[2] = {x, x}, ys[2] = {profkr.YFrMin, profkr.YFrMax};
  fepolyline(2, xs, ys, colors.ColorYellow);
}

// The values at 2theta t, interpolated between the points shown; false when t lies outside.
bool values(const PrfView& v, float t, float& th, float& calc, float& obs, float& diff, float& bragg) {
  const int n = v.PtLast - v.PtFirst + 1;
  if (n < 1 || t < pwdp.DegPwd(v.PtFirst) || t > pwdp.DegPwd(v.PtLast)) return false;
  int j = 0;
  locate(pwdp.DegPwd.data() + (v.PtFirst - 1), n, t, j);
  j += v.PtFirst - 1;
  // At the last point the point itself.
  const int j2 = j + 1 > pwdp.NPnts ? j : j + 1;
  const float d = pwdp.DegPwd(j2) - pwdp.DegPwd(j);
  // Points at 10.00 and 10.02 with t = 10.005 give a = 0.25 and b = 0.75, so calculated counts of
  // 100 and 200 read as 125. When j2 is j itself, d is 0 and a stays 0.
  const float a = d > 0.f ? (t - pwdp.DegPwd(j)) / d : 0.f, b = 1.f - a;
  const PrfList& l = prflist;
  th = b * pwdp.DegPwd(j) + a * pwdp.DegPwd(j2);
  calc = b * pwdp.YcPwd(j) + a * pwdp.YcPwd(j2);
  obs = b * std::fabs(pwdp.YoPwd(j)) + a * std::fabs(pwdp.YoPwd(j2));
  diff = b * l.PrfDiffY(j) + a * l.PrfDiffY(j2);
  bragg = 0.f;
  const int nb = profkr.NBragg;
  if (profop.PlotBragg && nb > 0) {
    int k = 0;
    locate(l.BraggArr.data(), nb, t, k);
    k = std::max(1, std::min(k, nb));
    const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
    // Six pixels expressed in degrees, so a Bragg line is caught at the same distance on the
    // screen whatever range is shown.
    const float tol = std::fabs(pwdprfx2th(6.f * px) - pwdprfx2th(0.f));
    if (k < nb && std::fabs(l.BraggArr(k + 1) - t) < std::fabs(l.BraggArr(k) - t)) ++k;
    if (std::fabs(l.BraggArr(k) - t) <= tol) bragg = l.BraggArr(k) + l.BraggShift(k);
  }
  return true;
}

}  // namespace

void pwdprfcursor(PrfView& v) {
  feplotmode("E");
  fereleaseoutput();
  const float xa = pwdprfth2x(pwdp.DegPwd(v.PtFirst)), xb = pwdprfth2x(pwdp.DegPwd(v.PtLast));
  const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  float x = worksp.XCenAcWin;
  line(x);
  femovemouseto(worksp.XCenAcWin, worksp.YCenAcWin);
  bool shown = false, moved = false;
  int movetime = 0;
  const bool live = event.EventLive;
  event.EventLive = true;
  for (;;) {
    feevent(1);
    const int t = fegetsystemtime();
    const int type = event.EventType, number = event.EventNumber;
    // Nothing is due before the first move, because MarkPos is set only there; after it, 1000 ms
    // without a further move bring the labels.
    const bool due = !shown && moved && t - movetime >= 1000;
    if (type == kEventNone && !due) {
      if (fenomoreevents()) break;
      continue;
    }
    if (type == kEventPointer && number == 1) break;
    if (type == kEventKey && number == 13) break;
    // The pointer moved; Left and Right move it, and the line with it.
    bool pointer = type == kEventPointer && number == 5;
    float target = event.XPos;
    if (type == kEventKey && (number == 4 || number == 5)) {
      target = x + (number == 4 ? 1.1f : -1.1f) * px;
      femovemouseto(target, event.YPos);
      pointer = true;
    }
    if (pointer && std::fabs(target - x) > 0.5f * px && !due) {
      // Held between the first and last points shown, outside which values() finds nothing.
      const float nx = std::max(xa, std::min(target, xb));
      if (nx != x) {
        line(x);
        x = nx;
        movetime = t;
        moved = true;
        v.MarkPos = pwdprfx2th(nx);
        // The screen under the labels goes back before the new line is drawn. The new x may lie
        // inside a saved rectangle, and restoring it later would wipe the line, so that the next
        // drawing in mode E would leave a line instead of removing one.
        if (shown) pwdprfinfoobnova();
        shown = false;
        line(x);
      }
    }
    if (due) {
      // Restarting the clock here makes a failed lookup wait another second instead of being
      // repeated on each pass.
      movetime = t;
      float th, calc, obs, diff, bragg;
      if (values(v, v.MarkPos, th, calc, obs, diff, bragg)) {
        pwdprfinfo(th, calc, obs, diff, bragg, x);
        shown = true;
      }
    }
  }
  // The line comes off while mode E is still on.
  line(x);
  if (shown) pwdprfinfoobnova();
  feplotmode("N");
  event.EventLive = live;
  if (v.PressedButton > 0 && buttonstatequest(v.PressedButton) == 2) fequestbuttonoff(v.PressedButton);
  v.PressedButton = 0;
}

}  // namespace vorn
