/*
 * Draws two-state boxes and keeps their state in the shared cross arrays. A box is made first,
 * which stores its rectangle and state 4; the on and off calls then record the new state and paint
 * it, and close or remove paints the area over. State 0 blocks on, off and close until the box is
 * made again. Painting splits on the group: group 0 gets a check box with a tick, other groups a
 * raised or pressed button with a dot or symbol.
 */
#include "toolkit/widgets/fecrw.h"

#include <cmath>
#include <string>

#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "toolkit/draw/fearrow.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxCrw; }

float rx(float x) { return fexpixround(x); }
float ry(float y) { return feypixround(y); }

void filledoutlined(const float* xs, const float* ys, int n) {
  fefillpolygon(xs, ys, n, 4, 0, 0, colors.ColorWhite);
  fefillpolygon(xs, ys, n, 0, 0, 0, colors.ColorBlack);
}

void line(float x1, float y1, float x2, float y2) {
  float xs[2] = {rx(x1), rx(x2)}, ys[2] = {ry(y1), ry(y2)};
  fepolyline(2, xs, ys, colors.ColorBlack);
}

// The four points are fractions of the box, so the tick scales with it: a box from 0 to 10 both
// ways gives (1, 5), (3.3, 1), (9, 9) and (3.3, 3.3), the last being the inner bend.
void tick(int i) {
  float x1 = cross.CrwXMin(i), x2 = cross.CrwXMax(i), y1 = cross.CrwYMin(i), y2 = cross.CrwYMax(i);
  float w = x2 - x1, h = y2 - y1;
  float xs[4] = {x1 + 0.1f * w, x1 + w / 3, x2 - 0.1f * w, x1 + w / 3};
  float ys[4] = {y1 + 0.5f * h, y1 + 0.1f * h, y2 - 0.1f * h, y1 + h / 3};
  fefillpolygon(xs, ys, 4, 4, 0, 0, colors.ColorBlack);
}

// The white dot of a checked radio box. The kit's circle is an outline, so the disc inside it
// is filled as a polygon.
void dot(float cx, float cy) {
  const float r = 2.f;
  float xs[24], ys[24];
  for (int k = 0; k < 24; ++k) {
    xs[k] = cx + r * std::cos(2 * kPiF * k / 24);
    ys[k] = cy + r * std::sin(2 * kPiF * k / 24);
  }
  fefillpolygon(xs, ys, 24, 4, 0, 0, colors.ColorWhite);
  fecircle(cx, cy, r, colors.ColorWhite);
}

// Picks the drawing from the third character of the box's text; a shorter text counts as a blank.
// Only the default case looks at ON, so the X, P, D and S shapes are the same in both states and
// the frame from radio shows the difference.
void symbol(int i, bool on, float cx, float cy) {
  float p = worksp.PixelWidth;
  float x1 = cross.CrwXMin(i), x2 = cross.CrwXMax(i), y1 = cross.CrwYMin(i), y2 = cross.CrwYMax(i);
  const std::string& text = cross.CrwText(i);
  char c = text.size() >= 3 ? text[2] : ' ';
  switch (c) {
    case 'X': {
      // The y values stay as computed.
      float xs[7] = {rx(cx - 2 * p), rx(cx + 2 * p), rx(cx + 2 * p), rx(cx + 6 * p), rx(cx), rx(cx - 6 * p), rx(cx - 2 * p)};
      float ys[7] = {y1 + 1, y1 + 1, y2 - 3, y2 - 3, y2 - 1, y2 - 3, y2 - 3};
      filledoutlined(xs, ys, 7);
      break;
    }
    case 'P': {
      float a = rx(cx - p), b = rx(cx + p), l = rx(x1 + 3 * p), r = rx(x2 - 3 * p);
      float c1 = ry(cy - p), c2 = ry(cy + p), bot = ry(y1 + 3 * p), top = ry(y2 - 3 * p);
      float xs[12] = {a, b, b, r, r, b, b, a, a, l, l, a};
      float ys[12] = {bot, bot, c1, c1, c2, c2, top, top, c2, c2, c1, c1};
      filledoutlined(xs, ys, 12);
      break;
    }
    case 'D': {
      float y = y1 + 3 * p;
      line(x1 + 2 * p, y, x2 - 2 * p, y);
      for (int k = 0; k < 5; ++k) {
        // The marks stand 2, 6, 10, 14 and 18 pixels from the left edge whatever the width, the
        // first twice as high as the others.
        float x = x1 + 2 * p + 4 * p * k;
        line(x, y, x, y + (k == 0 ? 12 * p : 6 * p));
      }
      break;
    }
    case 'S': {
      float y = y1 + 2 * p;
      line(x1 + 2 * p, y, x2 - 2 * p, y);
      fearrow(rx(x1 + 6 * p), ry(y), rx(x2 - 6 * p), ry(y2 - 2 * p), colors.ColorBlack, 2);
      break;
    }
    default:
      feoutst(0, cx, cy, std::string(1, c), "C", on ? colors.ColorWhite : colors.ColorBlack);
      break;
  }
}

void radio(int i, bool on) {
  float p = worksp.PixelWidth;
  float x1 = rx(cross.CrwXMin(i)), x2 = rx(cross.CrwXMax(i)), y1 = ry(cross.CrwYMin(i)), y2 = ry(cross.CrwYMax(i));
  // The pressed face grows by 1 pixel and has a 1 pixel bevel, the raised one does not grow and
  // has 2, so both add up to the same 2 pixels and one paints over the other.
  if (on) {
    fefillrectangle(x1 - p, x2 + p, y1 - p, y2 + p, 4, 0, 0, colors.ColorLightGray);
    fedrawframe(x1 - p, y1 - p, x2 - x1 + 2 * p, y2 - y1 + 2 * p, p, colors.ColorWhite, colors.ColorGray,
                colors.ColorBlack, 0);
  } else {
    fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorLightGray);
    fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 0);
  }
  float cx = (cross.CrwXMin(i) + cross.CrwXMax(i)) / 2, cy = (cross.CrwYMin(i) + cross.CrwYMax(i)) / 2;
  if (cross.CrwType(i) == 2) symbol(i, on, cx, cy);
  else if (on) dot(cx, cy);
}

void draw(int i) {
  bool on = cross.CrwState(i) == 2;
  if (cross.CrwGroup(i) == 0) {
    // A symbol label does not change a check box.
    fecrwbasic(i);
    // fecrwbasic has just whitened the inside, so an unchecked box needs nothing more to lose its
    // old tick.
    if (on) tick(i);
  } else {
    radio(i, on);
  }
}

void erase(int i) {
  // The margin of 1 unit takes in the frame line drawn outside the stored rectangle.
  fefillrectangle(cross.CrwXMin(i) - 1, cross.CrwXMax(i) + 1, cross.CrwYMin(i) - 1, cross.CrwYMax(i) + 1, 4, 0, 0,
                  colors.ColorLightGray);
}

}  // namespace

void fecrwmake(int i, int id, float x, float y, float width, float height) {
  if (!valid(i)) return;
  // Box and dialog origin are rounded separately and then added, so the size in pixels does not
  // change with the dialog's place.
  float xmin = rx(x), xmax = rx(x + width), ymin = ry(y), ymax = ry(y + height);
  if (id > 0 && id <= MaxQuest) {
    float x0 = rx(quest.QuestXMin(id)), y0 = ry(quest.QuestYMin(id));
    xmin += x0;
    xmax += x0;
    ymin += y0;
    ymax += y0;
  }
  cross.CrwXMin(i) = xmin;
  cross.CrwXMax(i) = xmax;
  cross.CrwYMin(i) = ymin;
  cross.CrwYMax(i) = ymax;
  cross.CrwState(i) = 4;
  cross.CrwOn(i) = false;
}

void fecrwopen(int i, bool on) {
  if (on) fecrwon(i);
  else fecrwoff(i);
}

void fecrwoff(int i) {
  // A box that is already off is not painted again.
  if (!valid(i) || cross.CrwState(i) == 1 || cross.CrwState(i) == 0) return;
  cross.CrwState(i) = 1;
  cross.CrwOn(i) = false;
  draw(i);
}

void fecrwon(int i) {
  if (!valid(i) || cross.CrwState(i) == 2 || cross.CrwState(i) == 0) return;
  // draw reads the state, so it has to be set first.
  cross.CrwState(i) = 2;
  cross.CrwOn(i) = true;
  draw(i);
}

void fecrwclose(int i) {
  if (!valid(i) || cross.CrwState(i) == 4 || cross.CrwState(i) == 0) return;
  cross.CrwState(i) = 4;
  cross.CrwOn(i) = false;
  erase(i);
}

void fecrwremove(int i) {
  if (!valid(i) || cross.CrwState(i) == 0) return;
  cross.CrwState(i) = 0;
  cross.CrwOn(i) = false;
  erase(i);
}

void fecrwbasic(int i) {
  if (!valid(i)) return;
  float p = worksp.PixelWidth;
  float x1 = cross.CrwXMin(i), x2 = cross.CrwXMax(i), y1 = cross.CrwYMin(i), y2 = cross.CrwYMax(i);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorWhite);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorWhite, colors.ColorGray, colors.ColorBlack, 0);
  float xs[5] = {x1 - p, x2 + p, x2 + p, x1 - p, x1 - p}, ys[5] = {y1 - p, y1 - p, y2 + p, y2 + p, y1 - p};
  fepolyline(5, xs, ys, colors.ColorGray);
}

}  // namespace vorn
