/*
 * Erases a text by filling its rectangle, and replaces a text by repainting only the runs of
 * characters that changed. Positions inside the text are counted in fixed character widths from
 * the left edge. Both functions turn a window number into absolute coordinates first and draw with
 * number 0 after that.
 */
#include "toolkit/draw/ferewritestring.h"

#include <algorithm>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/draw/drawingorigin.h"

namespace vorn {

namespace {

void absolute(int id, float& x, float& y) {
  if (id == 0) return;
  float x0 = 0.f, y0 = 0.f;
  drawingorigin(id, x0, y0);
  x += x0;
  y += y0;
}

struct Rect {
  float xmin, xmax, ymin, ymax;
};

Rect rectof(float x, float y, std::string_view text, std::string_view just) {
  Rect r;
  float xa, ya, xb, yb;
  fegettextrectangle(x, y, text, just, r.xmin, r.xmax, r.ymin, r.ymax, xa, ya, xb, yb);
  return r;
}

}  // namespace

void fetexterase(int id, float x, float y, std::string_view text, std::string_view just, int colour) {
  absolute(id, x, y);
  Rect r = rectof(x, y, text, just);
  fefillrectangle(r.xmin, r.xmax, r.ymin, r.ymax, 4, 0, 0, colour);
}

void ferewritestring(int id, float x, float y, std::string_view old, std::string_view neu,
                     std::string_view just, int background, int colour) {
  bool deferred = grc.OutputDeferred;
  // Output is held back so that erasing and writing appear together; if the caller was already
  // holding it, the release is left to the caller.
  if (!deferred) fedeferoutput();
  absolute(id, x, y);
  Rect ro = rectof(x, y, old, just), rn = rectof(x, y, neu, just);
  // A centred or right-justified text moves its left edge when its length changes. The characters
  // then no longer line up, so the whole text is replaced.
  if (std::abs(ro.xmin - rn.xmin) > 0.01f) {
    fefillrectangle(ro.xmin, ro.xmax, ro.ymin, ro.ymax, 4, 0, 0, background);
    feoutst(0, rn.xmin + worksp.PixelWidth, y, neu, "L", colour);
  } else {
    // Text starts one pixel right of its rectangle.
    float left = ro.xmin + worksp.PixelWidth;
    int lo = idel(old), ln = idel(neu), n = std::min(lo, ln);
    int k = 1;
    while (k <= n) {
      if (old[k - 1] == neu[k - 1]) {
        ++k;
        continue;
      }
      // k counts from 1, so old[e] is the character after position e. For "abcd" to "axyd" the run
      // is k = 2 to e = 3, and "xy" is written one character width from the left.
      int e = k;
      while (e < n && old[e] != neu[e]) ++e;
      float x0 = left + grc.CharWidth * (k - 1);
      std::string_view gone = old.substr(k - 1, e - k + 1);
      // Blanks left nothing on the screen to erase.
      if (idel(gone) > 0) fetexterase(0, x0, y, gone, "L", background);
      feoutst(0, x0, y, neu.substr(k - 1, e - k + 1), "L", colour);
      k = e + 1;
    }
    float x0 = left + grc.CharWidth * n;
    // Past the common length there is either an old rest to erase or a new one to write. Both
    // lengths leave out trailing blanks.
    if (lo > n) fetexterase(0, x0, y, old.substr(n, lo - n), "L", background);
    else if (ln > n) feoutst(0, x0, y, neu.substr(n, ln - n), "L", colour);
  }
  if (!deferred) fereleaseoutput();
}

}  // namespace vorn
