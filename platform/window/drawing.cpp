/*
 * Primitives pass a drawing closure and its bounding box to mirrored, which decides whether the
 * closure runs on the window, on CanvasBitmap or on both. Between fedeferoutput and
 * fereleaseoutput the flag grc.OutputDeferred makes it run once, on the target already selected;
 * the release then copies the whole bitmap to the window. The line style is state kept in
 * okno.LineType, so felinetype must come before the polylines it is meant for. Text is measured
 * and placed with one fixed character width, grc.CharWidth.
 */
#include "platform/window/drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/fepc.h"
#include "platform/strings/fixedstrings.h"
#include "platform/kit/kit.h"
#include "platform/blocks/okno.h"

namespace vorn {

DrawingHooks drawinghooks;

namespace {

struct Box {
  float xmin, xmax, ymin, ymax;
};

// Reads element 0 before looping, so n must be at least 1; the public primitives return on smaller
// counts before they get here.
Box boxof(int n, const float* x, const float* y) {
  Box b{x[0], x[0], y[0], y[0]};
  for (int i = 1; i < n; ++i) {
    b.xmin = std::min(b.xmin, x[i]);
    b.xmax = std::max(b.xmax, x[i]);
    b.ymin = std::min(b.ymin, y[i]);
    b.ymax = std::max(b.ymax, y[i]);
  }
  return b;
}

// Draws on the current target and keeps CanvasBitmap a copy of the window. The off-screen
// canvas draws once, into CanvasBitmap, and the pixels under BOX go on to the window.
void mirrored(const std::function<void()>& draw, int colour, const Box& box) {
  if (!baskeys.GraphicsOn) return;
  // While output is deferred CanvasBitmap is already the selected target, and without a bitmap
  // there is no copy to keep, so one pass is enough in both cases.
  if (grc.OutputDeferred || w95.CanvasBitmap == 0) {
    igrcolourn(colour);
    draw();
    return;
  }
  if (kitoffscreen()) {
    igrselect(2, w95.CanvasBitmap);
    igrcolourn(colour);
    draw();
    igrselect(1);
    // Canvas y grows upwards while the copied rows count from the top, hence WindowHeight - r - 1.
    // With a height of 600, ymax at row 500 becomes 99, less the margin 96. The margin also takes
    // along pixels that fall slightly outside the geometric box.
    int c1, r1, c2, r2;
    igrunitstopixels(box.xmin, box.ymax, c1, r1);
    igrunitstopixels(box.xmax, box.ymin, c2, r2);
    const int margin = 3;
    kitcopyrect(w95.CanvasBitmap, 0, c1 - margin, w95.WindowHeight - r1 - 1 - margin, c2 + margin,
                w95.WindowHeight - r2 - 1 + margin);
    return;
  }
  igrcolourn(colour);
  draw();
  // The second pass repeats the same picture for the bitmap, so hard copy is muted around it and
  // the first pass alone counts.
  kithardcopymute(true);
  igrselect(2, w95.CanvasBitmap);
  igrcolourn(colour);
  draw();
  igrselect(1);
  kithardcopymute(false);
  kitpresent();
}

// Nearest multiple of the pixel size: 3.3 with pixels of 0.5 gives 3.5. A size of zero or less
// returns v unchanged, which also avoids the division.
float pixround(float v, float pixel) { return pixel > 0 ? std::round(v / pixel) * pixel : v; }

// Dashes and gaps alternate along the whole polyline; a dash or gap cut by a vertex goes on along
// the next segment.
void dashed(int n, const float* x, const float* y, float pattern) {
  bool down = true;
  // What is left of the current dash or gap. With pattern 2 and two segments of length 3, the
  // first has a dash to 2 and one unit of gap; rest is then 1, so the second starts with one more
  // unit of gap and a dash from 1 to 3.
  float rest = pattern;
  igrmoveto(x[0], y[0]);
  for (int i = 1; i < n; ++i) {
    float ax = x[i - 1], ay = y[i - 1], bx = x[i], by = y[i];
    float len = std::hypot(bx - ax, by - ay);
    if (len > 0) {
      float ux = (bx - ax) / len, uy = (by - ay) / len;
      float pos = 0;
      while (pos < len) {
        if (pos + rest > len) {
          if (down) igrlineto(bx, by);
          rest -= len - pos;
          pos = len;
        } else {
          pos += rest;
          float px = ax + ux * pos, py = ay + uy * pos;
          if (down) igrlineto(px, py);
          else igrmoveto(px, py);
          down = !down;
          rest = pattern;
        }
      }
    }
    igrmoveto(bx, by);
  }
}

// Distance is measured from the last dot, not from the vertex, so spacing carries on round
// corners. With step 3 and pixel size 1, a level line from 0 to 10 gets dots at 0, 3, 6 and 9, and
// the next segment is aimed at from 9.
void dotted(int n, const float* x, const float* y, float step) {
  float pw = worksp.PixelWidth, ph = worksp.PixelHeight;
  float cx = pixround(x[0], pw), cy = pixround(y[0], ph);
  igrpoint(cx, cy);
  for (int i = 1; i < n; ++i) {
    for (;;) {
      float dx = x[i] - cx, dy = y[i] - cy;
      float len = std::hypot(dx, dy);
      if (len < step || len <= 0) break;
      float nx = pixround(cx + dx / len * step, pw), ny = pixround(cy + dy / len * step, ph);
      // When rounding brings the next dot back to the same pixel, no progress is possible and the
      // loop would never end.
      if (nx == cx && ny == cy) break;
      cx = nx;
      cy = ny;
      igrpoint(cx, cy);
    }
  }
}

void polyline(int n, const float* x, const float* y) {
  if (n < 2) return;
  // Types 2 and 3 have dash lengths in canvas units, whereas dots are spaced in pixels: three
  // pixel widths for type 4, two for the remaining types.
  int type = okno.LineType;
  if (type == 1) {
    igrmoveto(x[0], y[0]);
    for (int i = 1; i < n; ++i) igrlineto(x[i], y[i]);
  } else if (type == 2) {
    dashed(n, x, y, 2.0f);
  } else if (type == 3) {
    dashed(n, x, y, 1.0f);
  } else {
    dotted(n, x, y, (type == 4 ? 3.f : 2.f) * worksp.PixelWidth);
  }
}

}  // namespace

void fedeferoutput() {
  if (grc.OutputDeferred) return;
  grc.OutputDeferred = true;
  if (w95.CanvasBitmap != 0) igrselect(2, w95.CanvasBitmap);
}

void fereleaseoutput() {
  if (!grc.OutputDeferred) return;
  // The flag must be cleared before feupdatedisplay, which returns at once while it is set.
  grc.OutputDeferred = false;
  igrselect(1);
  feupdatedisplay();
}

void feupdatedisplay() {
  if (grc.OutputDeferred || w95.CanvasBitmap == 0 || !baskeys.GraphicsOn) return;
  wbitmapput(w95.CanvasBitmap, 0);
}

void fepolyline(int n, const float* x, const float* y, int colour) {
  if (n < 2) return;
  // The closure refers to the caller's arrays and may run twice, but mirrored finishes with it
  // before returning.
  mirrored([&] { polyline(n, x, y); }, colour, boxof(n, x, y));
}

void fedrawsegments(int n, const float* x1, const float* y1, const float* x2, const float* y2,
                    const int* colour) {
  for (int i = 0; i < n; ++i) {
    float xs[2] = {x1[i], x2[i]}, ys[2] = {y1[i], y2[i]};
    fepolyline(2, xs, ys, colour[i]);
  }
}

void fefillpolygon(const float* x, const float* y, int n, int style, int density, int angle, int colour) {
  if (n < 1) return;
  mirrored(
      [&] {
        // The pattern is set inside the closure so that it is applied again after a change of
        // target.
        igrfillpattern(style, density, angle);
        igrpolygoncomplex(x, y, n);
      },
      colour, boxof(n, x, y));
}

void fefillrectangle(float x1, float x2, float y1, float y2, int style, int density, int angle,
                     int colour) {
  // The fifth point repeats the first to close the outline drawn for style below 1; the fill takes
  // just the four corners.
  float xs[5] = {x1, x2, x2, x1, x1}, ys[5] = {y1, y1, y2, y2, y1};
  if (style < 1) fepolyline(5, xs, ys, colour);
  else fefillpolygon(xs, ys, 4, style, density, angle, colour);
}

void fecircle(float x, float y, float r, int colour) {
  // The box needs the absolute radius, or a negative r would swap its minimum and maximum;
  // igrcircle still gets r as passed.
  float ar = std::fabs(r);
  mirrored([&] { igrcircle(x, y, r); }, colour, Box{x - ar, x + ar, y - ar, y + ar});
}

void feoutst(int id, float x, float y, std::string_view text, std::string_view just, int colour) {
  int len = idel(text);
  if (len <= 0) return;
  std::string_view used = text.substr(0, static_cast<size_t>(len));
  if (id != 0 && drawinghooks.origin) {
    float x0 = 0, y0 = 0;
    drawinghooks.origin(id, x0, y0);
    x += x0;
    y += y0;
  }
  // The start is worked out here and the text then drawn left-justified. For "R" at x = 100, five
  // characters of width 8 give a width of 40 and a start at 60. The toolkit's justification is
  // left at "C" afterwards.
  float width = fetxlength(used);
  char j = just.empty() ? ' ' : just[0];
  if (j == 'C') x -= width / 2;
  else if (j == 'R') x -= width;
  y += grc.CharHeightCorr / 2;
  x = fexpixround(x);
  y = feypixround(y);
  float h = std::max(grc.CharHeight, 2 * grc.CharWidth);
  Box box{x - 2 * grc.CharWidth, x + width + 2 * grc.CharWidth, y - h, y + h};
  mirrored(
      [&] {
        igrcharjustify("L");
        igrcharout(x, y, used);
        igrcharjustify("C");
      },
      colour, box);
}

float fetxlength(std::string_view text) { return idel(text) * grc.CharWidth; }

// Inverse of fetxlength, rounded to the nearest count: width 20 at 8 per character gives 3.
// Without a character width it answers 0 rather than dividing.
int felengthtx(float width) {
  if (grc.CharWidth <= 0) return 0;
  return static_cast<int>(std::lround(width / grc.CharWidth));
}

// Gives the frame round a text justified as in feoutst, but adds no dialog origin. Half the
// character height, half the correction and one pixel lie on either side of the rounded y. The
// points a and b are the unrounded anchor and the right edge at the same y.
void fegettextrectangle(float x, float y, std::string_view text, std::string_view just, float& xmin,
                        float& xmax, float& ymin, float& ymax, float& xa, float& ya, float& xb,
                        float& yb) {
  float width = fetxlength(text);
  char j = just.empty() ? ' ' : just[0];
  float left = j == 'C' ? x - width / 2 : j == 'R' ? x - width : x;
  xmin = fexpixround(left) - worksp.PixelWidth;
  xmax = fexpixround(xmin + width) + worksp.PixelWidth;
  float y0 = feypixround(y);
  float d = feypixround(grc.CharHeight / 2) + feypixround(grc.CharHeightCorr / 2) + worksp.PixelHeight;
  ymin = y0 - d;
  ymax = y0 + d;
  xa = x;
  ya = y;
  xb = xmax;
  yb = y;
}

void felinetype(int type) { okno.LineType = type; }

void feplotmode(std::string_view mode) { igrplotmode1(mode); }

float fexpixround(float x) { return pixround(x, worksp.PixelWidth); }

float feypixround(float y) { return pixround(y, worksp.PixelHeight); }

void feflush() {}
void feupddisp() {}

}  // namespace vorn
