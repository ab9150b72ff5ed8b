/*
 * Builds a frame from two L-shaped polygons lying outside the box, with an optional outline drawn
 * last over their outer edge. The focus mark is made of four separate lines instead.
 */
#include "toolkit/draw/fedrawframe.h"

#include "platform/window/drawing.h"
#include "platform/fepc.h"

namespace vorn {

void fedrawframe(float x, float y, float dx, float dy, float w, int colour1, int colour2, int colour3,
                 int outline) {
  // The inner edges of the bands stay one pixel away from the box, so the box keeps its own border
  // pixels.
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // A width of 0 or less skips the bands, but the outline can still be drawn.
  if (w > 0) {
    float lx[6] = {x - w, x + dx + w, x + dx + w, x + dx + p, x + dx + p, x - p};
    float ly[6] = {y - w, y - w, y + dy + w, y + dy + q, y - q, y - q};
    fefillpolygon(lx, ly, 6, 4, 0, 0, colour1);
    float ux[6] = {x - w, x - w, x + dx + w, x + dx + p, x - p, x - p};
    float uy[6] = {y - w, y + dy + w, y + dy + w, y + dy + q, y + dy + q, y - q};
    fefillpolygon(ux, uy, 6, 4, 0, 0, colour2);
  }
  if (outline != 0) fefillrectangle(x - w, x + dx + w, y - w, y + dy + w, 0, 0, 0, colour3);
}

void fedrawfocusframe(float xmin, float xmax, float ymin, float ymax, int colour) {
  const float x1 = fexpixround(xmin), x2 = fexpixround(xmax), y1 = feypixround(ymin), y2 = feypixround(ymax);
  felinetype(5);
  const float corners[5][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
  for (int k = 0; k < 4; ++k) {
    float xs[2] = {corners[k][0], corners[k + 1][0]}, ys[2] = {corners[k][1], corners[k + 1][1]};
    fepolyline(2, xs, ys, colour);
  }
  // Line type 1 is set again so that later lines are not drawn in the focus style.
  felinetype(1);
}

}  // namespace vorn
