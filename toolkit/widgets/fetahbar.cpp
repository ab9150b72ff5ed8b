/*
 * Sets up drag bars and turns events into moves of their visible range. fetahbarcreate computes
 * the arrow boxes, the track and the thumb length and draws them. fetahbarcheck works out from the
 * current event how many items to move, and apply limits the move, wipes the old thumb and draws
 * the new one. A thumb drag spans several calls and its state is shared by the bars, so the caller
 * stays with one bar until ICH comes back 0.
 */
#include "toolkit/widgets/fetahbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/blocks/tahb.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/widgets/fetahbutt.h"

namespace vorn {

namespace {

// Stays true between calls, since fetahbarcheck returns after each step of a drag; a release or an
// empty event source ends it.
bool dragging = false;
float dragfrom = 0.f;  // pointer position at which the drag last advanced

std::string num(int v, int width) {
  char b[24];
  std::snprintf(b, sizeof b, "%*d", width, v);
  return b;
}

bool outoflimits(int n) {
  if (n >= 1 && n <= MaxTahb) return false;
  std::string s = "The identifier " + num(n, 5) + " is out of limits <" + num(1, 5) + "," + num(MaxTahb, 5) + ">";
  fedeltwospaces(s);
  femsgout(-1.f, -1.f, s);
  return true;
}

bool vertical(int n) { return tahb.TahbType(n) == TahbVertical; }

float* rect(Arr2<float, 4, MaxTahb>& r, int n) { return r.col(n); }

bool inside(const float* r, float x, float y) { return x >= r[0] && x <= r[1] && y >= r[2] && y <= r[3]; }

// The thumb for the current first item, remembered and drawn.
void placethumb(int n) {
  const float p = worksp.PixelWidth, q = worksp.PixelHeight;
  const float* b = rect(tahb.TahbRect, n);
  const float a = tahb.TahbArrSize(n), t = tahb.TahbTrack(n), len = tahb.TahbThumbLen(n);
  float* th = rect(tahb.TahbThumbRect, n);
  // Distance from the upper or left end of the bar. With a 10, track 200 and 100 items, first item
  // 26 gives 10 + 25 * 200 / 100 = 60. TahbN must not be 0 here.
  float pos = a + (tahb.TahbFirst(n) - 1) * t / tahb.TahbN(n);
  if (vertical(n)) {
    pos = feypixround(pos);
    // Keeps a pixel between the thumb and the arrow box at the start.
    if (std::fabs(pos - a) < q) pos = a + q;
    th[0] = b[0];
    th[1] = b[1];
    th[2] = feypixround(b[3] - pos - len);
    th[3] = feypixround(b[3] - pos);
  } else {
    pos = fexpixround(pos);
    if (std::fabs(pos - a) < p) pos = a + p;
    float x1 = b[0] + pos, x2 = b[0] + pos + len;
    const float limit = rect(tahb.TahbArr2Rect, n)[0] - p;
    // Rounding or the minimum length can push the thumb into the right arrow; it is then slid back
    // whole, so its length stays.
    if (x2 > limit) {
      x1 -= x2 - limit;
      x2 = limit;
    }
    th[0] = fexpixround(x1);
    th[1] = fexpixround(x2);
    th[2] = b[2];
    th[3] = b[3];
  }
  fetahbutt(th, a, 0, tahb.TahbThumbState(n));
}

void apply(int n, int step, int flag) {
  int& first = tahb.TahbFirst(n);
  int& last = tahb.TahbLast(n);
  first += step;
  last += step;
  // Both ends shift together, which keeps the number of visible items. Of 100 items, 85..94 moved
  // by 10 becomes 95..104 and is pulled back to 91..100.
  if (first < 1) {
    last += 1 - first;
    first = 1;
  }
  if (last > tahb.TahbN(n)) {
    first += tahb.TahbN(n) - last;
    last = tahb.TahbN(n);
  }
  // Has to come before placethumb, which overwrites the thumb's rectangle. State 1 is passed
  // because 0 would draw nothing.
  fetahbuttsmaz(rect(tahb.TahbThumbRect, n), tahb.TahbArrSize(n), 0, 1);
  placethumb(n);
  if (flag != 1) feupddisp();
}

void flasharrow(const float* r, float a, int dir) {
  fetahbuttpressed(r, a, dir, 1);
  // Updated before the wait, so that the pressed look is seen before the raised one replaces it.
  feupdatedisplay();
  fewait(0.1f);
  fetahbutt(r, a, dir, 1);
  feupdatedisplay();
}

// Ends with the strip in the bar's own colour; the thumb beside it is redrawn later by apply.
void flashstrip(float x1, float x2, float y1, float y2) {
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorGray);
  feupdatedisplay();
  fewait(0.1f);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorWhiteGray);
  feupdatedisplay();
}

// The destructor puts EventLive back on whichever return leaves fetahbarcheck.
struct LiveKept {
  bool was = event.EventLive;
  LiveKept() { event.EventLive = true; }
  ~LiveKept() { event.EventLive = was; }
};

}  // namespace

void fetahbarcreate(int n, float x1, float x2, float y1, float y2, int orient, int nitems, int nvis, int step,
                    int first) {
  if (outoflimits(n)) return;
  if (orient != TahbVertical && orient != TahbHorizontal) {
    fechybne(-1.f, -1.f, "Unknown bar type : " + num(orient, 5), "", 0, 2);
    orient = TahbHorizontal;
  }
  const float p = worksp.PixelWidth;
  float* b = rect(tahb.TahbRect, n);
  b[0] = fexpixround(x1);
  b[1] = fexpixround(x2);
  b[2] = feypixround(y1);
  b[3] = feypixround(y2);
  fefillrectangle(b[0], b[1], b[2], b[3], 4, 0, 0, colors.ColorWhiteGray);
  tahb.TahbType(n) = orient;
  tahb.TahbN(n) = nitems;
  tahb.TahbNVis(n) = nvis;
  tahb.TahbStep(n) = step;
  const int on = nvis < nitems ? 1 : 0;
  tahb.TahbState(n) = tahb.TahbThumbState(n) = on;
  // State -1 still draws the arrows, in grey, but fails the tests for 1 in fetahbarcheck. The
  // thumb's 0 draws nothing.
  tahb.TahbArr1State(n) = tahb.TahbArr2State(n) = on ? 1 : -1;
  float* r1 = rect(tahb.TahbArr1Rect, n);
  float* r2 = rect(tahb.TahbArr2Rect, n);
  float a = 0.f, t = 0.f;
  if (orient == TahbVertical) {
    // Vertical arrow boxes are squares of the bar's width, arrow 1 at the lower end and arrow 2 at
    // the upper.
    a = b[1] - b[0];
    r1[0] = r2[0] = b[0];
    r1[1] = r2[1] = b[1];
    r1[2] = b[2];
    r1[3] = b[2] + a;
    r2[2] = b[3] - a;
    r2[3] = b[3];
    tahb.TahbArr1Dir(n) = TahbArrowDown;
    tahb.TahbArr2Dir(n) = TahbArrowUp;
    t = feypixround((b[3] - b[2]) - 2.f * a);
  } else {
    a = (b[3] - b[2]) + p;
    r1[0] = b[0];
    r1[1] = b[0] + a;
    r2[0] = b[1] - a;
    r2[1] = b[1];
    r1[2] = r2[2] = b[2];
    r1[3] = r2[3] = b[3];
    tahb.TahbArr1Dir(n) = TahbArrowLeft;
    tahb.TahbArr2Dir(n) = TahbArrowRight;
    t = fexpixround((b[1] - b[0]) - 2.f * a) - 2.f * p;
  }
  tahb.TahbTrack(n) = t;
  tahb.TahbArrSize(n) = a;
  // The thumb is to the track as the visible items are to all: 20 of 100 on a track of 200 gives
  // 40. The minimum of 3 keeps it visible in long lists.
  const float len = nitems > 0 ? static_cast<float>(nvis) * t / nitems : t;
  tahb.TahbThumbLen(n) = orient == TahbVertical ? feypixround(std::max(len, 3.f)) : fexpixround(std::max(len, 3.f));
  tahb.TahbFirst(n) = first;
  tahb.TahbLast(n) = nvis + first - 1;
  fetahbutt(r1, a, tahb.TahbArr1Dir(n), tahb.TahbArr1State(n));
  fetahbutt(r2, a, tahb.TahbArr2Dir(n), tahb.TahbArr2State(n));
  if (nitems > 0) {
    placethumb(n);
  } else {
    // Without items the thumb shrinks to a corner point, as placethumb would divide by 0.
    tahb.TahbThumbRect.col(n)[0] = tahb.TahbThumbRect.col(n)[1] = b[0];
    tahb.TahbThumbRect.col(n)[2] = tahb.TahbThumbRect.col(n)[3] = b[2];
  }
}

void fetahbarremove(int n) {
  if (outoflimits(n)) return;
  tahb.TahbState(n) = tahb.TahbArr1State(n) = tahb.TahbArr2State(n) = tahb.TahbThumbState(n) = 0;
}

void fetahbarcheck(int n, int& ich, int flag) {
  ich = 0;
  LiveKept live;
  if (outoflimits(n) || tahb.TahbState(n) != 1) return;
  {
    const int t = event.EventType, k = event.EventNumber;
    // A call in mid-drag must come with a pointer movement (code 5), any other with a key or a
    // press.
    const bool ok = dragging ? (t == kEventPointer && k == 5) : (t == kEventKey || t == kEventDragBar || (t == kEventPointer && k == 1));
    if (!ok) {
      femsgout(-1.f, -1.f, "Bad input event: " + num(t, 4) + num(k, 4));
      return;
    }
  }
  const bool vert = vertical(n);
  const float a = tahb.TahbArrSize(n);
  const float* b = rect(tahb.TahbRect, n);
  const float* r1 = rect(tahb.TahbArr1Rect, n);
  const float* r2 = rect(tahb.TahbArr2Rect, n);
  const int nvis = tahb.TahbNVis(n), step = tahb.TahbStep(n);
  bool first = true;
  for (;; first = false) {
    // The first pass handles the event the caller already has; later passes wait for a new one.
    if (!first) feevent(0);
    ich = 0;
    int t = event.EventType, k = event.EventNumber;
    // The hit test names a press on the bar itself.
    if (t == kEventDragBar) {
      t = kEventPointer;
      k = 1;
    }
    const float* th = rect(tahb.TahbThumbRect, n);
    if (t == kEventNone) {
      // Nothing more comes (a scripted source ran dry).
      dragging = false;
      return;
    }
    if (t == kEventPointer && (k == 3 || k == 4)) continue;
    if (t == kEventPointer && k == 5 && !dragging) continue;
    if (t != kEventPointer && dragging) continue;
    int move = 0;
    if (t == kEventPointer && k == 1) {
      dragging = false;
      const float x = event.XPos, y = event.YPos;
      if (inside(r1, x, y) || inside(r2, x, y)) {
        const bool one = inside(r1, x, y);
        if ((one ? tahb.TahbArr1State(n) : tahb.TahbArr2State(n)) != 1) continue;
        const int dir = one ? tahb.TahbArr1Dir(n) : tahb.TahbArr2Dir(n);
        move = dir == TahbArrowUp || dir == TahbArrowLeft ? -step : step;
        flasharrow(one ? r1 : r2, a, dir);
      } else if (inside(th, x, y)) {
        if (tahb.TahbThumbState(n) != 1) continue;
        dragging = true;
        // Nothing moves yet; the loop goes on until the pointer has covered at least one item's
        // length.
        dragfrom = vert ? y : x;
        continue;
      } else {
        if (tahb.TahbThumbState(n) != 1) continue;
        if (vert) {
          // Earlier items lie above the thumb, so a press there pages back.
          if (y > th[3]) {
            move = -nvis;
            flashstrip(b[0], b[1], th[3], r2[2]);
          } else {
            move = nvis;
            flashstrip(b[0], b[1], r1[3], th[2]);
          }
        } else if (x < th[1]) {
          move = -nvis;
          flashstrip(fexpixround(r1[1]), th[0], b[2], b[3]);
        } else {
          move = nvis;
          flashstrip(th[1], fexpixround(r2[0]), b[2], b[3]);
        }
      }
    } else if (t == kEventPointer && k == 2) {
      dragging = false;
      return;
    } else if (t == kEventPointer && k == 5) {
      const float u = tahb.TahbTrack(n) / tahb.TahbN(n);
      const float side = vert ? event.XPos - (b[0] + a / 2.f) : event.YPos - (b[2] + a / 2.f);
      // Too far sideways from the bar's middle line, a movement is ignored but the drag goes on.
      if (std::fabs(side) > 1.5f * a) continue;
      const float pos = vert ? std::clamp(event.YPos, b[2] + a, b[3] - a) : std::clamp(event.XPos, b[0] + a, b[1] - a);
      const float d = pos - dragfrom;
      if (std::fabs(d) < u) continue;
      // Only whole items move. With 2 units per item, a distance of 7 gives 3 items, dragfrom
      // advances by 6 and the remaining 1 counts towards the next step. When the caller passes the
      // same event again, that remainder is too small and the loop fetches the next event.
      const int items = static_cast<int>(d / u);
      dragfrom += items * u;
      // Moving up raises Y but leads to earlier items, hence the minus.
      move = vert ? -items : items;
      ich = 1;
    } else if (t == kEventKey) {
      const bool tostart = (vert && k == 1) || (!vert && k == 5);
      const bool toend = (vert && k == 2) || (!vert && k == 4);
      if (tostart || toend) {
        // Arrow 2 of a vertical bar and arrow 1 of a horizontal one lead to the start.
        const int state = (tostart == vert) ? tahb.TahbArr2State(n) : tahb.TahbArr1State(n);
        if (state != 1) continue;
        move = tostart ? -step : step;
      } else if (k == 14 || k == 15 || k == 7 || k == 8) {
        if (tahb.TahbThumbState(n) != 1) continue;
        if (k == 14) move = -nvis;
        if (k == 15) move = nvis;
        // Codes 7 and 8 go to the two ends: from 21..40 of 100 they move by -20 and by 60.
        if (k == 7) move = 1 - tahb.TahbFirst(n);
        if (k == 8) move = tahb.TahbN(n) - tahb.TahbLast(n);
      } else {
        // Other keys end the call with no move and ICH 0.
        return;
      }
    } else {
      femsgout(-1.f, -1.f, "Sem se nemel dostat: " + num(t, 3) + num(k, 3));
      continue;
    }
    apply(n, move, flag);
    return;
  }
}

}  // namespace vorn
