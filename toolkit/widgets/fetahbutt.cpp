/*
 * Draws the arrow boxes and the thumb of a drag bar. The three entry points share draw, which
 * insets the face by the bevel, frames it and, given a direction, adds a triangle turned from one
 * basic shape. The look decides the bevel, the colours and the arrow's offset.
 */
#include "toolkit/widgets/fetahbutt.h"

#include <algorithm>
#include <cmath>

#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/maths/geometry.h"
#include "platform/blocks/tahb.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"

namespace vorn {

namespace {

enum Look { Raised, Pressed, Erased };

void draw(const float* r, float a, int dir, int state, Look look) {
  if (state == 0) return;
  const float p = worksp.PixelWidth, q = worksp.PixelHeight;
  float tx = std::max(2.f * p, fexpixround(0.07f * a));
  float ty = std::max(2.f * q, feypixround(0.07f * a));
  // The face grows by as much as the bevel thins, so the button fills the same box.
  if (look != Raised) {
    tx = fexpixround(tx / 2.f);
    ty = feypixround(ty / 2.f);
  }
  const float x1 = fexpixround(r[0] + tx), x2 = fexpixround(r[1] - tx);
  const float y1 = feypixround(r[2] + ty), y2 = feypixround(r[3] - ty);
  const float w = x2 - x1;
  const int face = look == Erased ? colors.ColorWhiteGray : colors.ColorLightGray;
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, face);
  int low = colors.ColorGray, high = colors.ColorWhite;
  if (look == Pressed) high = colors.ColorGray;
  // Face and frame take the colour of the empty bar, which wipes the button.
  if (look == Erased) low = high = colors.ColorWhiteGray;
  fedrawframe(x1, y1, x2 - x1, y2 - y1, tx, low, high, 0, 0);
  if (dir == 0) return;
  // An equilateral triangle pointing down, turned to the arrow's direction.
  const float side = 0.4f * w, h = side * std::sqrt(3.f) / 2.f;
  // The centre is also the triangle's centroid, so turning keeps it in place. A width of 30 gives
  // side 12 and h about 10.4, the tip 6.9 below the centre and the base 3.5 above.
  const float xc = x1 + w / 2.f, yc = y1 + w / 2.f;
  float xs[3] = {xc, xc - side / 2.f, xc + side / 2.f};
  float ys[3] = {yc - 2.f * h / 3.f, yc + h / 3.f, yc + h / 3.f};
  float angle = 0.f;
  if (dir == TahbArrowRight) angle = 90.f;
  else if (dir == TahbArrowLeft) angle = 270.f;
  else if (dir == TahbArrowUp) angle = 180.f;
  rotatepoints(xs, ys, 3, xc, yc, angle);
  for (int k = 0; k < 3; ++k) {
    xs[k] = fexpixround(xs[k]);
    ys[k] = feypixround(ys[k]);
    if (look == Pressed) {
      // A pressed arrow shifts one pixel right and down.
      xs[k] += p;
      ys[k] -= q;
    }
  }
  fefillpolygon(xs, ys, 3, 4, 0, 0, state == 1 ? colors.ColorBlack : colors.ColorGray);
}

}  // namespace

void fetahbutt(const float* rect, float a, int dir, int state) { draw(rect, a, dir, state, Raised); }
void fetahbuttpressed(const float* rect, float a, int dir, int state) { draw(rect, a, dir, state, Pressed); }
void fetahbuttsmaz(const float* rect, float a, int dir, int state) { draw(rect, a, dir, state, Erased); }

}  // namespace vorn
