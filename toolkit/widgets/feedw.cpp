/*
 * Turns keyboard and click events into changes of an edit window's text and caret. A window is
 * made, then opened, then edited by one event at a time or in a loop that waits for its own
 * events; both ways run apply and end in finish, which stores the caret and marks the window
 * active. The text is a field of 256 places padded with blanks, with its used length kept beside
 * it. One working caret position is shared by the windows, and fedrtx does the text drawing.
 */
#include "toolkit/widgets/feedw.h"

#include <algorithm>
#include <string>

#include "platform/window/drawing.h"
#include "platform/window/feevent.h"
#include "platform/fepc.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

constexpr int MaxText = 256;

bool valid(int i) { return i >= 1 && i <= MaxEdw; }

void redraw(int i) { fedrtx(i, 1, 1); }

void type(int i, char c) {
  int& len = edw.EdwLen(i);
  int& pos = edwa.CaretPos;
  // A full field refuses an insertion anywhere, but overwriting is refused only at the end, as it
  // adds no length elsewhere. With "abcd" and the caret at 2, typing x gives "abxcd" in insert
  // mode and "abxd" otherwise.
  if (grc.InsertMode == 1 && len >= MaxText) return;
  if (pos >= len && len >= MaxText) return;
  std::string& t = edw.EdwText(i);
  t.resize(MaxText, ' ');
  if (pos < len) {
    if (grc.InsertMode == 1) {
      t.insert(static_cast<std::size_t>(pos), 1, c);
      t.resize(MaxText);
      ++len;
    } else {
      t[static_cast<std::size_t>(pos)] = c;
    }
  } else {
    t[static_cast<std::size_t>(len)] = c;
    ++len;
  }
  ++pos;
  redraw(i);
}

// Deletes character K (from 1); a blank enters at the end.
void deleteat(int i, int k) {
  // K must be from 1 to the length, since the length is lowered without a test.
  std::string& t = edw.EdwText(i);
  t.resize(MaxText, ' ');
  t.erase(static_cast<std::size_t>(k - 1), 1);
  t.push_back(' ');
  --edw.EdwLen(i);
}

void clear(int i) {
  edw.EdwText(i) = std::string(MaxText, ' ');
  edw.EdwLen(i) = 0;
  edwa.CaretPos = 0;
}

// One row of the editing table; false for an event that is left to the dialog loop. A window
// whose text is selected loses it to the first character typed, Backspace or Delete; any
// other key or click only ends the selection.
bool apply(int i) {
  const bool click = event.EventType == kEventEditWindow && edwa.ClickPos >= 0;
  if (edwa.EdwSelected == i && (click || event.EventType == kEventKey || event.EventType == kEventChar || event.EventType == kEventCtrlKey)) {
    edwa.EdwSelected = 0;
    const int n = event.EventNumber;
    // Backspace and Delete are finished once the text is cleared; a typed character goes on to the
    // switch and lands in the empty field.
    if ((event.EventType == kEventChar && n >= 32 && n <= 126) || (event.EventType == kEventKey && (n == 9 || n == 10)))
      clear(i);
    redraw(i);
    if (event.EventType == kEventKey && (n == 9 || n == 10)) return true;
  }
  int& pos = edwa.CaretPos;
  // Read after the selection is dealt with, because clear sets the length to 0.
  int len = edw.EdwLen(i);
  int n = event.EventNumber;
  switch (event.EventType) {
    case kEventEditWindow:
      // The event number counts from EdwFr: with EdwFr 11, number 3 is window 13. A click on
      // another window keeps its ClickPos, so that window can still use it.
      if (edwa.ClickPos < 0 || edw.EdwFr + n - 1 != i) return false;
      pos = std::min(len, edwa.ClickPos);
      edwa.ClickPos = -1;
      redraw(i);
      return true;
    case kEventPointer:
      return n == 2;
    case kEventChar:
      if (n < 32 || n > 126) return false;
      type(i, static_cast<char>(n));
      return true;
    case kEventCtrlKey:
      if (n != 'Y') return false;
      edw.EdwText(i) = std::string(MaxText, ' ');
      edw.EdwLen(i) = 0;
      pos = 0;
      redraw(i);
      return true;
    case kEventKey:
      break;
    default:
      return false;
  }
  switch (n) {
    case 4:  // Right
      if (pos < len) {
        ++pos;
        redraw(i);
      }
      return true;
    case 5:  // Left
      if (pos >= 1) {
        --pos;
        redraw(i);
      }
      return true;
    case 6:  // Insert: the mode of every window for the rest of the run
      grc.InsertMode = grc.InsertMode == 1 ? 0 : 1;
      redraw(i);
      return true;
    case 7:  // Home
      pos = 0;
      redraw(i);
      return true;
    case 8:  // End
      pos = len;
      redraw(i);
      return true;
    case 9:  // Backspace
      if (pos > 0) {
        // The caret position is also the number of the character left of it: at 2 in "abcd" this
        // removes b and leaves the caret at 1.
        deleteat(i, pos);
        --pos;
      }
      redraw(i);
      return true;
    case 10:  // Delete
      if (pos < len) deleteat(i, pos + 1);
      redraw(i);
      return true;
    default:
      return false;
  }
}

void finish(int i) {
  edwa.EdwActive = i;
  edw.EdwCaret(i) = edwa.CaretPos;
  if (edwa.EdwSelected == i) feedwselected(i);
}

void erase(int i, int state) {
  edwa.EdwActive = 0;
  // The caret is painted over, not toggled; if it stayed recorded, the next toggle would draw it
  // back onto the cleared area.
  if (edwa.CaretEdw == i) edwa.CaretEdw = 0;
  feedwbasic(i);
  float g = 2 * worksp.PixelWidth;
  fefillrectangle(edw.EdwXMin(i) - g, edw.EdwXMax(i) + g, edw.EdwYMin(i) - g, edw.EdwYMax(i) + g, 4, 0, 0,
                  colors.ColorLightGray);
  edw.EdwState(i) = state;
}

}  // namespace

void feedwmake(int i, int id, float x, float y, float width, float height) {
  if (!valid(i)) return;
  float xmin, xmax, ymin, ymax;
  questitemrectangle(id, x, y, width, height, xmin, xmax, ymin, ymax);
  edw.EdwXMin(i) = xmin;
  edw.EdwXMax(i) = xmax;
  edw.EdwYMin(i) = ymin;
  edw.EdwYMax(i) = ymax;
  edw.EdwFirst(i) = 1;
  // A window too narrow for one character still shows one place, so the view has a width.
  edw.EdwLast(i) = std::max(1, felengthtx(xmax - xmin - 11 * edwa.CaretUnit));
  edw.EdwState(i) = 4;
  edwa.EdwActive = 0;
}

void feedwopen(int i) {
  if (!valid(i)) return;
  // Mode 0 moves the shared caret position to this text's end; clearing EdwActive makes the next
  // edit load the window's own caret again.
  fedrtx(i, 0, 0);
  edw.EdwState(i) = 1;
  edwa.EdwActive = 0;
}

void feedwmakeaction(int i) {
  if (!valid(i)) return;
  edwa.CaretPos = edw.EdwCaret(i);
  if (edwa.ClickPos >= 0 || i != edwa.EdwActive) redraw(i);
  apply(i);
  finish(i);
}

void feedwedit(int i) {
  if (!valid(i)) return;
  bool click = edwa.ClickPos >= 0;
  if (click) {
    edwa.CaretPos = std::min(edw.EdwLen(i), edwa.ClickPos);
    edwa.ClickPos = -1;
  } else if (i != edwa.EdwActive) {
    edwa.CaretPos = edw.EdwCaret(i);
  }
  // A caret moved by the pending click is shown at once as well.
  if (click || i != edwa.EdwActive) redraw(i);
  for (;;) {
    feevent(0);
    if (!apply(i)) break;
  }
  finish(i);
}

void feedwclose(int i) {
  if (!valid(i) || edw.EdwState(i) == 4 || edw.EdwState(i) == 0) return;
  erase(i, 4);
  if (edw.EdwUp(i) != 0) {
    feupdownclose(edw.EdwUp(i));
    feupdownclose(edw.EdwDown(i));
  }
}

void feedwremove(int i) {
  if (!valid(i) || edw.EdwState(i) == 0) return;
  erase(i, 0);
  if (edw.EdwUp(i) != 0) {
    feupdownremove(edw.EdwUp(i));
    feupdownremove(edw.EdwDown(i));
    // A removed arrow's index can be given out again, so this window must not keep it.
    edw.EdwUp(i) = edw.EdwDown(i) = 0;
  }
}

void feedwselected(int i) {
  if (!valid(i)) return;
  drawcornermarks(edw.EdwXMin(i), edw.EdwXMax(i), edw.EdwYMin(i), edw.EdwYMax(i));
}

void feedwselecttext(int i) {
  if (!valid(i)) return;
  // An empty text cannot be selected, and asking for it ends a selection elsewhere.
  edwa.EdwSelected = edw.EdwLen(i) > 0 ? i : 0;
  edw.EdwCaret(i) = edw.EdwLen(i);
  if (edwa.EdwSelected == i) feedwselected(i);
}

void feedwbasic(int i) {
  if (!valid(i)) return;
  float p = worksp.PixelWidth;
  float x1 = edw.EdwXMin(i), x2 = edw.EdwXMax(i), y1 = edw.EdwYMin(i), y2 = edw.EdwYMax(i);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorWhite, colors.ColorGray, colors.ColorBlack, 0);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorWhite);
  float xs[5] = {x1 - p, x2 + p, x2 + p, x1 - p, x1 - p}, ys[5] = {y1 - p, y1 - p, y2 + p, y2 + p, y1 - p};
  fepolyline(5, xs, ys, colors.ColorGray);
}

void drawcornermarks(float xmin, float xmax, float ymin, float ymax) {
  const float leg = 2.f;
  const float corners[4][3] = {{xmin, ymin, 1}, {xmax, ymin, -1}, {xmax, ymax, -1}, {xmin, ymax, 1}};
  for (int k = 0; k < 4; ++k) {
    // The first two corners are the lower ones, so their legs go up and the others' down: at
    // (xmax, ymax) both legs are -2 and stay inside.
    float cx = corners[k][0], cy = corners[k][1], dx = corners[k][2] * leg, dy = (k < 2 ? 1.f : -1.f) * leg;
    float xs[3] = {cx, cx + dx, cx}, ys[3] = {cy, cy, cy + dy};
    fefillpolygon(xs, ys, 3, 4, 0, 0, colors.ColorBlack);
  }
}

}  // namespace vorn
