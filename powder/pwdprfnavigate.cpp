// The profile viewer's navigation and region editing: the rubber band with its menu, the
// scale buttons with their repetition, Fit Y, Shrink, Default, the jumps between Bragg
// lines, the typed position, the marker and the drag bar.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/scattering/reflindices.h"
#include "files/m40/iom40.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdorderskipregions.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/but.h"
#include "platform/blocks/konst.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fixedstrings.h"
#include "platform/maths/geometry.h"
#include "platform/blocks/grc.h"
#include "platform/maths/locate.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/tahb.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfbragginfo.h"
#include "powder/pwdprfkresli.h"
#include "powder/pwdprfnacti.h"
#include "powder/pwdprfreadout.h"
#include "powder/pwdprfview.h"
#include "powder/pwdremoveskipregion.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/widgets/fetahbar.h"
#include "toolkit/messages/feinfowin.h"

namespace vorn {

namespace {

// The fallback keeps pwdprfdefault from dividing by a pixel width of 0.
float px() { return worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f; }

// j with DegPwd(j) <= x < DegPwd(j + 1) within the points j1..j2 (absolute index).
int locatepoint(float x, int j1, int j2) {
  // locate counts from 1 within the part of the array it is given, so its result is moved by j1 -
  // 1: with j1 101, a result of 5 means point 105.
  int j = 0;
  locate(pwdp.DegPwd.data() + (j1 - 1), j2 - j1 + 1, x, j);
  return j1 + j - 1;
}

int locatebragg(float x) {
  int j = 0;
  locate(prflist.BraggArr.data(), profkr.NBragg, x, j);
  return j;
}

// The rubber band: x0 stays where the button went down, x1 and y1 follow the pointer, and the base
// lies on the bottom of the plot. A band without width is drawn as one stroke of two points,
// because the closed outline would run over the same line twice.
struct Band {
  float x0 = 0.f, x1 = 0.f, y1 = 0.f;
  void draw() const {
    const float ymin = profkr.YPlMin;
    const float x[5] = {x0, x0, x1, x1, x0};
    const float y[5] = {ymin, y1, y1, ymin, ymin};
    fepolyline(x1 == x0 ? 2 : 5, x, y, colors.ColorGreen);
  }
};

// Turns the band into the wanted view; true asks for a redraw. The ends are sorted first, so a
// band drawn from right to left works too.
bool zoom(PrfView& v, const Band& b) {
  const float t1 = pwdprfx2th(std::min(b.x0, b.x1)), t2 = pwdprfx2th(std::max(b.x0, b.x1));
  const int j1 = locatepoint(t1, v.PtFirst, v.PtLast), j2 = locatepoint(t2, v.PtFirst, v.PtLast);
  // More than ten points must lie between the ends: 200 to 210 is refused, 200 to 211 accepted. A
  // click without a drag has both ends on one point and so leaves the view alone.
  if (j2 <= j1 + 10) return false;
  v.ThFrom = t1;
  v.ThTo = t2;
  v.YTop = pwdprfy2int(b.y1);
  fedeferoutput();
  return true;
}

// The region a..b of the band within the view wanted.
void bandregion(const PrfView& v, const Band& b, float& a, float& c) {
  // The pointer may be dragged beyond the frame into the margins of the window, so the ends are
  // clipped to the view.
  a = std::max(pwdprfx2th(std::min(b.x0, b.x1)), v.ThFrom);
  c = std::min(pwdprfx2th(std::max(b.x0, b.x1)), v.ThTo);
}

// Offers the actions for the finished band; true means that the view or the regions changed. The
// plot mode goes to N while the menu is up and back to E afterwards, because rubberband still has
// to remove the band.
bool bandmenu(PrfView& v, const Band& b) {
  feplotmode("N");
  const int k = femenu(event.XPos, event.YPos,
                       {"%Escape", "%Make zoom", "%Add to exluded regions", "%Remove from excluded regions"}, 1, 4,
                       1, 0, 30);
  feplotmode("E");
  float a = 0.f, c = 0.f;
  bandregion(v, b, a, c);
  if (k == 2) return zoom(v, b);
  if (k == 3) {
    // The new region goes to place NSkip + 1, so a full list has to be refused before the count is
    // raised.
    if (pwdc.NSkip >= MaxSkip) {
      fechybne(-1.f, -1.f, "number of skip regions exceeds the limit", "", 0, 2);
      return false;
    }
    ++pwdc.NSkip;
    pwdc.SkipLow(pwdc.NSkip) = a;
    pwdc.SkipHigh(pwdc.NSkip) = c;
    // The region was appended at the end, so the list is put in order before iom40 is called.
    pwdorderskipregions();
    iom40(1, 0);
    return true;
  }
  if (k == 4) {
    pwdremoveskipregion(a, c);
    iom40(1, 0);
    return true;
  }
  return false;
}

// Follows the pointer from the press until the user decides what the band is for. In mode E a
// second drawing at the same place removes the first, so the draw calls must stay paired: the old
// band is drawn again before its corners change, and once more at the end.
bool rubberband(PrfView& v) {
  Band b;
  b.x0 = b.x1 = event.XPos;
  b.y1 = event.YPos;
  feplotmode("E");
  b.draw();
  const bool live = event.EventLive;
  event.EventLive = true;
  // Output still held back would keep the band off the screen.
  if (grc.OutputDeferred) fereleaseoutput();
  bool done = false;
  for (;;) {
    feevent(1);
    const int t = event.EventType, n = event.EventNumber;
    if (t == kEventNone) {
      if (fenomoreevents()) break;
      continue;
    }
    if (t == kEventPointer && n == 5) {
      if (event.XPos >= worksp.XMinAcWin && event.XPos <= worksp.XMaxAcWin && event.YPos >= worksp.YMinAcWin &&
          event.YPos <= worksp.YMaxAcWin) {
        // This draw removes the old band and must come before x1 and y1 change.
        b.draw();
        b.x1 = event.XPos;
        b.y1 = event.YPos;
        b.draw();
      }
    } else if (t == kEventPointer && n == 2) {
      // The loop goes on after this event with the band still on the screen; a later pointer event
      // 1 zooms and event 3 opens the menu.
      event.EventLive = live;
    } else if (t == kEventPointer && n == 1) {
      done = zoom(v, b);
      break;
    } else if (t == kEventPointer && n == 3) {
      done = bandmenu(v, b);
      break;
    } else if (t == kEventChar || t == kEventPointer) {
      continue;
    } else {
      break;
    }
  }
  // Removes the last band, which has to happen before the mode returns to N.
  b.draw();
  feplotmode("N");
  event.EventLive = live;
  // The event is used up here, so that the caller does not act on it a second time.
  event.EventType = kEventNone;
  return done;
}

bool inside(int local, float x, float y) {
  return x >= buttonxminquest(local) && x <= buttonxmaxquest(local) && y >= buttonyminquest(local) &&
         y <= buttonymaxquest(local);
}

// Home, End, Left, Right, Page Up and Page Down move the bar.
bool barkey(int n) { return n == 4 || n == 5 || n == 7 || n == 8 || n == 14 || n == 15; }

}  // namespace

// Sends a press to the Bragg strip or to the plot; true means that a redraw is needed. The strip
// is tested first, and its height grows by one BraggRowStep for each phase after the first.
bool pwdprfleftpress(PrfView& v) {
  const float x = event.XPos, y = event.YPos;
  const Profkr& k = profkr;
  if (k.NBragg > 0 && y > k.YBraggBot && y < k.YBraggTop + k.BraggRowStep * float(metrics.NPhase - 1)) {
    // Rows count from 1 at YBraggBot: with YBraggBot 100, a step of 12 and y 118, 18 / 12 is cut
    // to 1 and the row is 2.
    int row = static_cast<int>((y - k.YBraggBot) / k.BraggRowStep) + 1;
    pwdprfbragginfo(row);
    event.EventType = kEventNone;
    return false;
  }
  if (x >= worksp.XMinAcWin && x <= worksp.XMaxAcWin && y >= k.YPlMin && y <= k.YPlMax) {
    // A band may start in the side margins, but the readout needs a position within the frame.
    if (x >= k.XPlMin && x <= k.XPlMax) pwdprfreadout(x, y);
    return rubberband(v);
  }
  return false;
}

// One step of a scale button; a button that is neither of the X pair nor BYPlus counts as the Y
// shrink button. For X the width per point is scaled and turned into h points on either side of
// the middle: XLenAcWin 800 with 2 units per point gives h 200.
bool pwdprfscale(PrfView& v, int b) {
  if (b == v.BXPlus || b == v.BXMinus) {
    if (b == v.BXPlus) v.UnitsPerPt *= profop.ExpandX;
    else v.UnitsPerPt /= profop.ShrinkX;
    int h = std::max(static_cast<int>(worksp.XLenAcWin / (2.f * v.UnitsPerPt)), 1);
    // Cutting to a whole number can swallow a small step: at 80 units per point h is 5, and after
    // division by 1.1 it is 5.5, cut to 5 again. The button must still widen the view, so h
    // becomes 6.
    if (b == v.BXMinus && h <= v.HalfStep) h = v.HalfStep + 1;
    const int c = v.PtFirst + (v.PtLast - v.PtFirst) / 2;
    // At an end of the data the view is cut off and not moved, so it may hold fewer than 2h + 1
    // points.
    v.PtFirst = std::max(c - h, 1);
    v.PtLast = std::min(c + h, pwdp.NPnts);
    v.ThFrom = pwdp.DegPwd(v.PtFirst);
    v.ThTo = pwdp.DegPwd(v.PtLast);
    v.HalfStep = h;
  } else if (b == v.BYPlus) {
    // A lower top makes the curves taller: 1100 / 1.1 gives 1000.
    v.YTop /= profop.ExpandY;
  } else {
    v.YTop *= profop.ShrinkY;
  }
  v.AutoRepeat = 1;
  return true;
}

// Waits while the button is held and returns true when its next step is due, having set up the
// check event as if it had been pressed again. Pointer event 2, leaving the button or running out
// of events ends the repetition.
bool pwdprfrepeat(PrfView& v) {
  const int b = v.PressedButton;
  for (;;) {
    const bool live = event.EventLive;
    event.EventLive = true;
    feevent(1);
    event.EventLive = live;
    const int now = fegetsystemtime();
    const int t = event.EventType, n = event.EventNumber;
    const bool none = t == kEventNone;
    if (none && fenomoreevents()) {
      v.AutoRepeat = 0;
      return false;
    }
    if (!none && ((t == kEventPointer && n == 2) || !inside(b, event.XPos, event.YPos))) {
      v.AutoRepeat = 0;
      return false;
    }
    // The first repeat comes 500 clock units after the press, later ones at least 50 apart: if the
    // last was 30 ago, it waits for the other 20.
    if (now - v.PressTime < 500) continue;
    const int rest = 50 - (now - v.RepeatTime);
    if (rest > 0) fewait(float(rest) / 1000.f);
    v.RepeatTime = fegetsystemtime();
    event.CheckType = kEventButton;
    event.CheckNumber = b;
    return true;
  }
}

// Sets the top to the highest curve value within the view. With no point in the view both maxima
// stay at -1, and a top of 0 or less makes pwdprfkresli choose one itself.
bool pwdprffity(PrfView& v) {
  float c = -1.f, o = -1.f;
  for (int i = 1; i <= pwdp.NPnts; ++i) {
    const float t = pwdp.DegPwd(i);
    // Leaving the loop here relies on DegPwd rising with the index.
    if (t > v.ThTo) break;
    if (t < v.ThFrom) continue;
    c = std::max(c, pwdp.YcPwd(i));
    if (profop.PointsForced || profop.PlotObs) o = std::max(o, std::fabs(pwdp.YoPwd(i)));
  }
  v.YTop = std::max(o, c);
  if (profop.PointsForced && profkr.YFrMax > profkr.YFrMin) {
    // m is the intensity that 4 units of frame height stand for, kept free above the observed
    // points. With observed 1000, calculated 950 and a height of 400, m is 10 and the top 1010;
    // with calculated 1020 the gap of 20 exceeds 10.2 and nothing is added.
    const float m = 4.f * v.YTop / (profkr.YFrMax - profkr.YFrMin);
    if (m > c - o) v.YTop += std::round(m);
  }
  return true;
}

bool pwdprfshrink(PrfView& v) {
  v.ThFrom = pwdp.DegPwd(1);
  v.ThTo = pwdp.DegPwd(pwdp.NPnts);
  v.YTop = 0.f;
  return true;
}

// Shows about m points around the middle of the present view, InitStep pixels for each: XLenAcWin
// 800, pixel width 0.5 and step 2 give m 800, so middle point 1000 shows 600 to 1400. At an end of
// the data the window is moved inwards.
bool pwdprfdefault(PrfView& v) {
  const float c = 0.5f * (v.ThFrom + v.ThTo);
  const int j = locatepoint(c, 1, pwdp.NPnts);
  const int m = static_cast<int>(std::lround(worksp.XLenAcWin / (px() * profop.InitStep)));
  v.PtFirst = j - m / 2;
  v.PtLast = v.PtFirst + m;
  if (v.PtLast > pwdp.NPnts) {
    v.PtLast = pwdp.NPnts;
    v.PtFirst = std::max(pwdp.NPnts - m, 1);
  } else if (v.PtFirst < 1) {
    v.PtFirst = 1;
    v.PtLast = std::min(m, pwdp.NPnts);
  }
  v.ThFrom = pwdp.DegPwd(v.PtFirst);
  v.ThTo = pwdp.DegPwd(v.PtLast);
  v.YTop = 0.f;
  return true;
}

// Keeps the width of the view and moves it instead of cutting it at the ends: for data from 10 to
// 100 and a view of 40 to 60, p 15 gives 10 to 30.
void pwdprfcentre(PrfView& v, float p) {
  const float w = 0.5f * (v.ThTo - v.ThFrom);
  const float first = pwdp.DegPwd(1), last = pwdp.DegPwd(pwdp.NPnts);
  if (p - w <= first) {
    v.ThFrom = first;
    v.ThTo = std::min(v.ThFrom + 2.f * w, last);
  } else if (p + w >= last) {
    v.ThTo = last;
    v.ThFrom = std::max(v.ThTo - 2.f * w, first);
  } else {
    v.ThFrom = p - w;
    v.ThTo = p + w;
  }
}

bool pwdprfbraggstep(PrfView& v, int d) {
  // The old marker and line are kept because pwdprfmarker goes back to them when the new position
  // does not fit in the window.
  v.MarkPrev = v.MarkPos;
  v.CurBraggPrev = profkr.CurBragg;
  const int n = profkr.NBragg;
  int s = profkr.CurBragg;
  // Without a current line the search starts at the middle of the view. s is set one step back, so
  // that a d of 1 or -1 brings k to j: j 7 gives s 6 or 8, then k 7.
  if (s <= 0) {
    const int j = locatebragg(0.5f * (v.ThFrom + v.ThTo));
    s = d > 0 ? j - 1 : j + 1;
  }
  int k = s + d;
  // Lines closer than 0.001 to the current one would look like no move and are passed over: from
  // 25.0000 the step skips 25.0004 and stops at 25.3.
  if (s >= 1 && s <= n)
    while (k >= 1 && k <= n && std::fabs(prflist.BraggArr(k) - prflist.BraggArr(s)) < 0.001f) k += d;
  if (k < 1 || k > n) return false;
  profkr.CurBragg = k;
  const float p = prflist.BraggArr(k);
  pwdprfcentre(v, p);
  v.MarkPos = p;
  v.MarkBragg = 1;
  return true;
}

// Reads the text as NDim reflection indices first and, if that does not fit, as one 2theta angle.
// The view is centred on the measured point found for it, while the marker gets the exact angle.
bool pwdprftyped(PrfView& v, const std::string& typed) {
  std::string text = typed.substr(0, std::min<std::size_t>(typed.size(), 80));
  fequeststringedwopen(v.EPosition, "");
  if (text.find_first_not_of(' ') == std::string::npos) return false;
  float th = 0.f;
  int ih[6] = {0, 0, 0, 0, 0, 0};
  int k = 0, ich = 0;
  sttoint(text, k, ih, modul.NDim, false, ich);
  if (ich == 0) {
    float h[3], sinthl = 0.f, sinthlq = 0.f;
    fromindsinthl(ih, h, sinthl, sinthlq, 1, 0);
    // The sine is capped at 1 to stay within the domain of asin, so a reflection beyond reach
    // comes out at 180 degrees. With sinthl 0.5 and LamAve 1 the result is 60 degrees.
    const float s = std::min(sinthl * atomy.LamAve, 1.f);
    th = 2.f * std::asin(s) / kToRadF;
    if (profkr.NBragg > 0) {
      int j = locatebragg(th);
      if (j < profkr.NBragg && std::fabs(th - prflist.BraggArr(j + 1)) < std::fabs(th - prflist.BraggArr(j))) ++j;
      th -= prflist.BraggShift(j);
    }
  } else if (ich == 1 || ich == 3) {
    // The integer attempt may have moved k, so the text is read again from its start.
    k = 0;
    float x = 0.f;
    sttoreal(text, k, &x, 1, false, ich);
    if (ich != 0) {
      fechybne(-1.f, -1.f, "string doesn't contain proper number of items", "or it contains illegal character", 0, 2);
      v.Resume = 0;
      return false;
    }
    th = x;
  } else {
    fechybne(-1.f, -1.f, "string doesn't contain proper number of items", "or it contains illegal character", 0, 2);
    v.Resume = 0;
    return false;
  }
  const float first = pwdp.DegPwd(1), last = pwdp.DegPwd(pwdp.NPnts);
  if (th < first || th > last) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "Angle %9.3f is outside the limits <%9.3f,%9.3f>.", th, first, last);
    std::string msg(buf);
    fedeltwospaces(msg);
    femsgout(-1.f, -1.f, msg);
    return false;
  }
  const int j = locatepoint(th, 1, pwdp.NPnts);
  pwdprfcentre(v, pwdp.DegPwd(j));
  v.MarkPos = th;
  v.MarkTyped = 1;
  return true;
}

void pwdprfmarker(PrfView& v) {
  if (v.MarkTyped == 0 && v.MarkBragg == 0) return;
  // The second try uses the previous position if the new one lies outside the window; CurBragg
  // goes back with it, so that the current line and the marker stay together.
  for (int tries = 0; tries < 2; ++tries) {
    const float xc = pwdprfth2x(v.MarkPos), yc = worksp.YMinAcWin + 4.f;
    const float h = 4.f * std::sin(60.f * kToRadF);
    if (xc - 2.f >= worksp.XMinAcWin && xc + 2.f <= worksp.XMaxAcWin) {
      float x[3] = {xc, xc - 2.f, xc + 2.f};
      float y[3] = {yc - 0.5f * h, yc + 0.5f * h, yc + 0.5f * h};
      // The half turn about the centre puts the tip at yc + h / 2.
      rotatepoints(x, y, 3, xc, yc, 180.f);
      fefillpolygon(x, y, 3, 1, 0, 0, colors.ColorRed);
      return;
    }
    if (v.MarkPrev == v.MarkPos) return;
    v.MarkPos = v.MarkPrev;
    profkr.CurBragg = v.CurBraggPrev;
  }
}

// Handles the bar until some other event ends it; true means that key 13 was pressed. While the
// thumb moves the curves are redrawn quickly, and a full drawing follows once it rests. Clearing
// CurBragg makes the next Bragg step start from the middle of the new view.
bool pwdprfdrag(PrfView& v) {
  profkr.CurBragg = 0;
  const int bar = v.Bar;
  float drawnfrom = v.ThFrom, drawnto = v.ThTo;
  bool quick = false, label = false;
  bool quit = false;
  for (;;) {
    int first = tahb.TahbFirst(bar);
    int ich = 1;
    while (ich != 0) {
      fetahbarcheck(bar, ich, 1);
      const int nf = tahb.TahbFirst(bar);
      const int nl = std::min(nf + tahb.TahbNVis(bar) - 1, pwdp.NPnts);
      if (nf != first) {
        first = nf;
        v.ThFrom = pwdp.DegPwd(nf);
        v.ThTo = pwdp.DegPwd(nl);
        if (ich == 1) {
          // The points shown go to local variables, so PtFirst and PtLast keep the values of the
          // last full drawing.
          int j1 = 0, j2 = 0;
          pwdprfkresli(v.Id, -2, v.ThFrom, v.ThTo, v.YTop, j1, j2);
          quick = true;
        }
      }
      if (ich != 0) {
        if (label) fekillinfowin();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%8.2f", pwdp.DegPwd(nf + (nl - nf) / 2));
        std::string text(buf);
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        std::string lines[2] = {text, "@"};
        const float xm = 0.5f * (tahb.TahbThumbRect(1, bar) + tahb.TahbThumbRect(2, bar));
        const float ym = tahb.TahbThumbRect(3, bar) - 14.f;
        feinfowin(" ", lines, 2, -xm, 0.f, -ym, 0.f, "", 0, 0, 1);
        label = true;
      }
    }
    if (label) fekillinfowin();
    label = false;
    // A quick redraw calls for a full one even if the bar came back to where it started.
    if (v.ThFrom != drawnfrom || v.ThTo != drawnto || quick) {
      pwdprfkresli(v.Id, 0, v.ThFrom, v.ThTo, v.YTop, v.PtFirst, v.PtLast);
      // The scale is taken from the points really shown, so that the X buttons go on from this
      // width.
      v.UnitsPerPt = worksp.XLenAcWin / float(std::max(v.PtLast - v.PtFirst, 1));
      drawnfrom = v.ThFrom;
      drawnto = v.ThTo;
      quick = false;
      v.BarFirst = tahb.TahbFirst(bar);
      v.BarLast = v.BarFirst + v.PtLast - v.PtFirst;
    }
    // The next event: the bar again, its keys, or the end of the drag handling.
    bool again = false;
    for (;;) {
      feevent(0);
      const int t = event.EventType, n = event.EventNumber;
      if (t == kEventNone && fenomoreevents()) break;
      if (t == kEventDragBar || (t == kEventKey && barkey(n))) {
        // Ctrl with an arrow goes to the start or the end.
        if (t == kEventKey && event.ControlDown && (n == 4 || n == 5)) event.EventNumber = n == 5 ? 7 : 8;
        again = true;
        break;
      }
      if (t == kEventKey && n == 13) {
        quit = true;
        break;
      }
      // These events belong to the caller: the loop ends and leaves them in the event block.
      if ((t == kEventPointer && n == 1) || (t >= kEventButton && t < kEventTabPage) || t == kEventAltKey) break;
    }
    if (!again) break;
  }
  if (label) fekillinfowin();
  return quit;
}

}  // namespace vorn
