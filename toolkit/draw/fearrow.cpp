#include "toolkit/draw/fearrow.h"

#include <cmath>

#include "platform/blocks/konst.h"
#include "platform/window/drawing.h"

namespace vorn {

namespace {

// A head with its tip at (tx, ty), opening back towards (bx, by), 30 degrees either side.
void head(float tx, float ty, float bx, float by, float length, float headlength, int colour) {
  const float c = std::cos(30.f * kPiF / 180.f), s = 0.5f;
  float ux = (bx - tx) / length, uy = (by - ty) / length;
  float xs[3] = {tx, tx + headlength * (c * ux - s * uy), tx + headlength * (c * ux + s * uy)};
  float ys[3] = {ty, ty + headlength * (s * ux + c * uy), ty + headlength * (-s * ux + c * uy)};
  fefillpolygon(xs, ys, 3, 4, 0, 0, colour);
}

}  // namespace

void fearrow(float x1, float y1, float x2, float y2, int colour, int mode) {
  float xs[2] = {x1, x2}, ys[2] = {y1, y2};
  fepolyline(2, xs, ys, colour);
  float length = std::hypot(x2 - x1, y2 - y1);
  // A line of no length has no direction for a head.
  if (length <= 0.f) return;
  float headlength = length <= 5.f ? 2.f : 3.f;
  if (mode == 1 || mode == 2) head(x2, y2, x1, y1, length, headlength, colour);
  if (mode == 1 || mode == 3) head(x1, y1, x2, y2, length, headlength, colour);
}

}  // namespace vorn
