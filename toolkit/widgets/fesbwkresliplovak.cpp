/*
 * Keeps the slider of a scroll window in step with the first line shown. Both entry points repaint
 * the track, which wipes the old slider, and then draw the slider down from its top edge. One
 * derives that top from the line, the other derives the line from the top.
 */
#include "toolkit/widgets/fesbwkresliplovak.h"

#include <algorithm>
#include <cmath>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/widgets/fesbwshow.h"

namespace vorn {

namespace {

// Y grows upward: t0 is the lower end, t1 the upper, and usable is how far the slider can travel.
struct Track {
  float t0, t1, usable;
};

// The track between the arrow boxes, filled afresh; false when the window has no slider.
bool track(int i, Track& t) {
  if (i < 1 || i > MaxSbw || sbw.SbwSlLen(i) <= 0) return false;
  float q = worksp.PixelHeight;
  t.t0 = sbw.SbwArrYMax(2, i) + 3 * q;
  t.t1 = sbw.SbwArrYMin(1, i) - 3 * q;
  t.usable = (t.t1 - t.t0) - sbw.SbwSlLen(i) * q;
  fefillrectangle(sbw.SbwBarXMin(1, i), sbw.SbwBarXMax(1, i), t.t0, t.t1, 4, 0, 0, colors.ColorWhiteGray);
  return true;
}

void slider(int i, float top) {
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  sbw.SbwSlXMin(i) = sbw.SbwBarXMin(1, i) + 2 * p;
  sbw.SbwSlXMax(i) = sbw.SbwBarXMax(1, i) - 2 * p;
  sbw.SbwSlYMax(i) = top - 2 * q;
  sbw.SbwSlYMin(i) = sbw.SbwSlYMax(i) - (sbw.SbwSlLen(i) - 4) * q;
  float x1 = fexpixround(sbw.SbwSlXMin(i)), x2 = fexpixround(sbw.SbwSlXMax(i));
  float y1 = feypixround(sbw.SbwSlYMin(i)), y2 = feypixround(sbw.SbwSlYMax(i));
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorLightGray);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorGray, colors.ColorWhite, 0, 0);
}

}  // namespace

void fesbwkresliplovak(int i) {
  Track t;
  if (!track(i, t)) return;
  int span = sbw.SbwNLines(i) - sbw.SbwRows(i);
  float top = span > 0 ? t.t1 - t.usable * (sbw.SbwFirst(i) - 1) / span : t.t1;
  slider(i, top);
}

void fesbwpohniplovak(int i, float y, float& yout) {
  Track t;
  if (!track(i, t)) {
    yout = y;
    return;
  }
  float top = std::max(t.t0 + sbw.SbwSlLen(i) * worksp.PixelHeight, std::min(t.t1, y));
  yout = top;
  int span = sbw.SbwNLines(i) - sbw.SbwRows(i);
  int f = t.usable > 0 ? static_cast<int>(std::lround((t.t1 - top) / t.usable * span)) + 1 : 1;
  // Shown without the slider, which would otherwise jump to the rounded line's place instead of
  // staying at the given Y.
  fesbwshowpohni(i, f);
  slider(i, top);
}

}  // namespace vorn
