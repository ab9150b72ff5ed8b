/*
 * Sizes a framed text window, finds a place for it beside a given extent, saves the screen beneath
 * it under a temporary file name and draws over it. One record, win, holds the rectangle and image
 * name, so a single window exists at a time and restore can put the screen back from it, whether
 * called at the end of feinfowin, by fekillinfowin or by the next feinfowin.
 */
#include "toolkit/messages/feinfowin.h"

#include <algorithm>
#include <cmath>

#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/feformatinfo.h"
#include "toolkit/draw/festranka.h"

namespace vorn {

namespace {
struct InfoWindow {
  float x = 0.f, xr = 0.f, y = 0.f, yt = 0.f;
  std::string image = std::string(80, ' ');
  // 0 while a saved image waits to be put back; starts at 1, so a first restore loads nothing.
  int closed = 1;
};
InfoWindow win;

bool ismono() {
  const std::string_view mode = usedpart(worksp.DisplayColorMode);
  return eqigcase(mode, "Mono") || eqigcase(mode, "GrayScale");
}

void restore() {
  if (win.closed == 0) feloadimage(win.x, win.xr, win.y, win.yt, win.image, 0);
  win.closed = 1;
}

// Closing events: Escape, the arrows with keysclose 1, a left press outside the window.
bool closes(int keysclose) {
  const int type = event.EventType, number = event.EventNumber;
  if (type == kEventKey && number == 13) return true;
  if (type == kEventKey && keysclose == 1 && (number == 1 || number == 2 || number == 4 || number == 5))
    return true;
  if (type == kEventPointer && number == 1)
    return event.XPos < win.x || event.XPos > win.xr || event.YPos < win.y || event.YPos > win.yt;
  return false;
}
}  // namespace

void feinfowin(std::string_view title, std::string* lines, int n, float x1, float x2, float y1,
               float y2, std::string_view emptytext, int keysclose, int reflow, int nowait) {
  // One at a time: a window still shown gives its screen back first, and a window that is
  // never drawn has none to put back.
  restore();
  if (n < 1) {
    // The caller reads the closing event afterwards, so an old one must not stand in for it.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    return;
  }
  if (reflow == 1) feformatinfo(lines, n, 0, 15);
  int end = n;
  for (int i = 1; i <= n; ++i)
    if (usedpart(lines[i - 1]) == "@") {
      end = i - 1;
      break;
    }
  int nl = 0;
  // Keeps the number of the last line with text: trailing blank lines are cut, those in between
  // stay.
  for (int i = 1; i <= end; ++i)
    if (idel(lines[i - 1]) > 0) nl = i;
  const int titlelen = idel(title);
  int maxlen = titlelen;
  for (int i = 1; i <= nl; ++i) maxlen = std::max(maxlen, idel(lines[i - 1]));
  if (nl == 0) {
    if (idel(emptytext) == 0) return;
    lines[0] = tofield(emptytext, static_cast<int>(lines[0].size()));
    if (n > 1) lines[1] = tofield("@", static_cast<int>(lines[1].size()));
    nl = 1;
    maxlen = std::max(maxlen, idel(emptytext));
  }
  // Taken before the title adds its line, as festranka draws the body alone.
  const int ntext = nl;
  if (titlelen > 0) ++nl;

  const float cw = grc.CharWidth;
  const float w = 4.f * cw + static_cast<float>(maxlen) * cw;
  // With CharWidth 6 a line is 10 high, so two lines and a title give 3 * 11 + 1 = 34, plus 2 for
  // the title.
  const float lh = cw / .6f;
  const float h = static_cast<float>(nl) * (lh + 1.f) + 1.f;
  const float titled = titlelen > 0 ? 2.f : 0.f;

  float x;
  // For a real extent the side with more room wins: in a window from 0 to 600, a thing at 400 to
  // 450 has 400 free on the left and 150 on the right, so x is 400 - w.
  if (x1 == 0.f) x = event.XPos;
  else if (x1 < 0.f) x = std::fabs(x1) - w * .5f - 2.f * cw;
  else if (x1 < x2) x = worksp.XMaxBasWin - x2 <= x1 - worksp.XMinBasWin ? x1 - w : x2 + 1.f;
  else x = x1;
  float y;
  if (y1 == 0.f) y = event.YPos;
  else if (y1 < 0.f) y = std::fabs(y1) - h * .5f - 2.f;
  else if (y1 < y2) y = worksp.YMaxBasWin - y2 <= y1 - worksp.YMinBasWin ? y1 - h - titled : y2 + 1.f;
  else y = y1;
  // Having no room on the low side moves the window past the thing, not over it; the high limits
  // are applied last and win if both fail.
  if (x < worksp.XMinBasWin) x = x2 <= x1 ? worksp.XMinBasWin : x2 + 2.f;
  if (x + w > worksp.XMaxBasWin - 5.f) x = worksp.XMaxBasWin - 5.f - w;
  if (y < worksp.YMinBasWin) y = y2 <= y1 ? worksp.YMinBasWin : y2 + 2.f;
  if (y + h + titled > worksp.YMaxBasWin) y = worksp.YMaxBasWin - h - titled;
  win.x = x;
  win.xr = x + w;
  win.y = y;
  win.yt = y + h + titled;

  std::string name = "vnar";
  int len = 0;
  createtmpfile(name, len, 1);
  win.image = tofield(name, 80);
  // Has to precede the fills below, or the window itself would be saved as background.
  fesaveimage(win.x, win.xr, win.y, win.yt, win.image);
  win.closed = 0;
  fefillrectangle(win.x, win.xr, win.y, win.yt, 4, 0, 0,
                  ismono() ? colors.ColorWhite : colors.ColorLightYellow);
  fefillrectangle(win.x, win.xr, win.y, win.yt, 0, 0, 0, colors.ColorBlack);
  float yl = win.yt - 1.f - lh * .5f;
  if (titlelen > 0) {
    const float xt = x + 2.f * cw + cw * static_cast<float>(maxlen - titlelen) * .5f;
    feoutst(0, xt, yl - lh * .5f, title, "L", colors.ColorBlack);
    // The title takes one line and the 2 units added to the height.
    yl -= 1.f + lh + 2.f;
  }
  festranka(lines, 1, ntext, x + 2.f * cw, yl, 1.f + lh, colors.ColorBlack);
  if (nowait == 1) return;
  for (;;) {
    feevent(0);
    // A script that has run dry brings no closing event any more.
    if (event.EventType == kEventNone || closes(keysclose)) break;
  }
  restore();
}

void fekillinfowin() { restore(); }

void feinfowinrect(float& x, float& xr, float& y, float& yt) {
  x = win.x;
  xr = win.xr;
  y = win.y;
  yt = win.yt;
}

bool feinfowinshown() { return win.closed == 0; }

}  // namespace vorn
