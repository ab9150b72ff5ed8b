/*
 * Draws two horizontal lines between the same rounded ends, the first at y and the second one
 * pixel height lower.
 */
#include "toolkit/draw/fetwopixlinehoriz.h"

#include "platform/window/drawing.h"
#include "platform/blocks/worksp.h"

namespace vorn {

void fetwopixlinehoriz(float x1, float x2, float y, int colour1, int colour2) {
  float xs[2] = {fexpixround(x1), fexpixround(x2)};
  float ys[2] = {feypixround(y), feypixround(y)};
  fepolyline(2, xs, ys, colour1);
  ys[0] = ys[1] = feypixround(y - worksp.PixelHeight);
  fepolyline(2, xs, ys, colour2);
}

}  // namespace vorn
