/*
 * Sets up scroll windows that page through the lines of a file. fesbwmake lays out the window, the
 * bar to its right and the two arrows; either open call then works out rows and characters, paints
 * the frame, opens and indexes the file, sizes the slider and hands over to fesbwshow. The
 * geometry and line index live in the shared sbw arrays. Close and remove paint the area over and
 * leave state 4 or 0, while the arrow and strip calls redraw parts of the bar and store nothing.
 */
#include "toolkit/widgets/fesbw.h"

#include <algorithm>
#include <cmath>

#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/maths/numerics.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/widgets/fesbwshow.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxSbw; }

// Counts the lines of the file open on the window's unit and notes where each begins.
void countlines(int i) {
  std::vector<long long>& starts = sbw.SbwLineStart(i);
  starts.clear();
  sbw.SbwNLines(i) = 0;
  int unit = sbw.SbwLn(i);
  if (unit < 1 || unitrewind(unit) != UnitOk) return;
  std::string record;
  for (;;) {
    // The place is noted before the read, so the failing read at the end leaves one entry more
    // than there are lines: 3 lines give 4 entries.
    long long at = unittell(unit);
    starts.push_back(at);
    if (unitreadrecord(unit, record) != UnitOk) break;
    ++sbw.SbwNLines(i);
  }
  // A failed tell leaves no index, and the lines are then skipped by reading.
  if (std::find(starts.begin(), starts.end(), -1LL) != starts.end()) starts.clear();
}

void open(int i, int type, int arg) {
  if (!valid(i)) return;
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  float height = sbw.SbwYMax(i) - sbw.SbwYMin(i);
  sbw.SbwType(i) = type;
  // Type 1 has a fixed row height and rounds to the number of rows that fit, so height 60 with
  // rows of 5 gives 12; type 2 is told the number of rows and divides the height among them.
  if (type == 1) {
    sbw.SbwRowYd(i) = defsize.MenuLineYd;
    sbw.SbwRows(i) = sbw.SbwRowYd(i) > 0 ? nint(height / sbw.SbwRowYd(i)) : 0;
    sbw.SbwCut(i) = arg;
  } else {
    sbw.SbwRows(i) = std::max(arg, 1);
    sbw.SbwRowYd(i) = (height - 3 * q) / sbw.SbwRows(i);
  }
  // A page holds at most 60 rows.
  sbw.SbwRows(i) = std::clamp(sbw.SbwRows(i), 0, MaxSbwRows);
  float margin = type == 1 ? 5.f : 0.f;
  sbw.SbwChars(i) = felengthtx(sbw.SbwXMax(i) - sbw.SbwXMin(i) - margin);

  float x1 = sbw.SbwXMin(i), x2 = sbw.SbwXMax(i), y1 = sbw.SbwYMin(i), y2 = sbw.SbwYMax(i);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, 2 * p, colors.ColorWhite, colors.ColorGray, 0, 0);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorWhite);
  fefillrectangle(x1 - p, x2 + p, y1 - q, y2 + q, 0, 0, 0, colors.ColorGray);
  fefillrectangle(sbw.SbwBarXMin(1, i), sbw.SbwBarXMax(1, i), sbw.SbwBarYMin(1, i), sbw.SbwBarYMax(1, i), 4, 0, 0,
                  colors.ColorWhiteGray);

  sbw.SbwLn(i) = nextlogicnumber();
  sbw.SbwLineStart(i).clear();
  if (sbw.SbwLn(i) > 0) {
    // The flag is zeroed so that an error here can be told from an earlier one; the earlier value
    // returns on success, while a new error stays set.
    int before = units.ErrFlag;
    units.ErrFlag = 0;
    openfile(sbw.SbwLn(i), sbw.SbwFile(i), "formatted", "unknown");
    // A file that cannot be opened has been reported; the window counts no lines.
    if (units.ErrFlag != 0) sbw.SbwLn(i) = 0;
    else units.ErrFlag = before;
  }
  for (int k = 1; k <= MaxSbwRows; ++k) {
    sbw.SbwRowText(k, i) = std::string(256, ' ');
    sbw.SbwRowShow(k, i) = std::string(256, ' ');
  }
  countlines(i);
  sbw.SbwFirst(i) = sbw.SbwLast(i) = 0;
  sbw.SbwSel(i) = type == 1 ? 1 : 0;
  int n = sbw.SbwNLines(i), rows = sbw.SbwRows(i);
  if (n > rows) {
    float track = (sbw.SbwArrYMin(1, i) - sbw.SbwArrYMax(2, i) - 2 * q) / q;
    // The slider covers the share of the lines on view: a track of 200 pixels, 20 rows and 100
    // lines give 40; with 1000 lines the 4 pixels are raised to 10. Length 0 means that the lines
    // all fit.
    sbw.SbwSlLen(i) = std::max(10, nint(track * rows / n));
  } else {
    sbw.SbwSlLen(i) = 0;
  }
  sbw.SbwState(i) = 1;
  fesbwposunoff(i, 1);
  fesbwposunoff(i, 2);
  fesbwshow(i, 1);
}

void erase(int i, int state) {
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  fefillrectangle(sbw.SbwXMin(i) - 2 * p, sbw.SbwBarXMax(1, i), sbw.SbwYMin(i) - 2 * p, sbw.SbwYMax(i) + 2 * q, 4, 0,
                  0, colors.ColorLightGray);
  sbw.SbwState(i) = state;
}

void arrow(int i, int j, bool pressed) {
  if (!valid(i) || (j != 1 && j != 2)) return;
  float p = worksp.PixelWidth, q = worksp.PixelHeight;
  // Growth and bevel add up to 2 pixels in both looks, so one covers the other; pressing also
  // shifts the triangle 1 pixel right and down.
  float e = pressed ? p : 0.f, t = pressed ? p : 2 * p, s = pressed ? p : 0.f;
  float xmin = sbw.SbwArrXMin(j, i), xmax = sbw.SbwArrXMax(j, i), ymin = sbw.SbwArrYMin(j, i),
        ymax = sbw.SbwArrYMax(j, i);
  float x1 = fexpixround(xmin - e), x2 = fexpixround(xmax + e), y1 = feypixround(ymin - e),
        y2 = feypixround(ymax + e);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, colors.ColorLightGray);
  fedrawframe(x1, y1, x2 - x1, y2 - y1, t, colors.ColorGray, pressed ? colors.ColorGray : colors.ColorWhite, 0, 0);
  int m = p > 0 ? nint((ymax - ymin) / p) : 0;
  int a = 1, b = 1;
  if (m >= 10) {
    // The insets keep the triangle about 8 pixels high and 10 wide as the arrow grows: 16 pixels
    // give b 4 and a 3.
    b = (m - 8) / 2;
    a = b - 1;
  }
  float tx[3] = {fexpixround(s + xmin + a * p), fexpixround(s + (xmin + xmax) / 2), fexpixround(s + xmax - a * p)};
  float outer = j == 1 ? feypixround(ymin + b * q - s) : feypixround(ymax - b * q - s);
  float middle = j == 1 ? feypixround(ymax - b * q - s) : feypixround(ymin + b * q - s);
  float ty[3] = {outer, middle, outer};
  fefillpolygon(tx, ty, 3, 4, 0, 0, colors.ColorBlack);
}

void strip(int i, int j, int colour) {
  if (!valid(i) || (j != 1 && j != 2)) return;
  float q3 = 3 * worksp.PixelHeight;
  // Strip 1 is the track above the slider, strip 2 the one below, with 3 pixels left clear at both
  // ends. The slider must have been placed before.
  float y1 = j == 1 ? sbw.SbwSlYMax(i) + q3 : sbw.SbwArrYMax(2, i) + q3;
  float y2 = j == 1 ? sbw.SbwArrYMin(1, i) - q3 : sbw.SbwSlYMin(i) - q3;
  fefillrectangle(sbw.SbwBarXMin(1, i), sbw.SbwBarXMax(1, i), y1, y2, 4, 0, 0, colour);
}

}  // namespace

void fesbwmake(int i, int q, float x, float y, float width, float height) {
  if (!valid(i)) return;
  float x0 = 0.f, y0 = 0.f;
  if (q > 0 && q <= MaxQuest) {
    x0 = fexpixround(quest.QuestXMin(q));
    y0 = feypixround(quest.QuestYMin(q));
  }
  sbw.SbwXMin(i) = fexpixround(x) + x0;
  sbw.SbwXMax(i) = fexpixround(x + width) + x0;
  sbw.SbwYMin(i) = feypixround(y) + y0;
  sbw.SbwYMax(i) = feypixround(y + height) + y0;
  sbw.SbwState(i) = 4;
  float p = worksp.PixelWidth, pq = worksp.PixelHeight;
  // The bar is an even number of pixels wide, so that the triangles have a middle.
  int n = p > 0 ? nint(6.f / p) : 0;
  // A pixel 0.4 units wide gives 15, raised to 16, and a bar 6.4 units wide.
  if (n % 2 != 0) ++n;
  float w = n * p;
  // The bar stands outside the width given by the caller.
  sbw.SbwBarXMin(1, i) = sbw.SbwXMax(i) + p;
  sbw.SbwBarXMax(1, i) = sbw.SbwBarXMin(1, i) + w;
  sbw.SbwBarYMin(1, i) = sbw.SbwYMin(i) - 2 * pq;
  sbw.SbwBarYMax(1, i) = sbw.SbwYMax(i) + 2 * pq;
  for (int j = 1; j <= 2; ++j) {
    sbw.SbwArrXMin(j, i) = sbw.SbwBarXMin(1, i) + 2 * p;
    sbw.SbwArrXMax(j, i) = sbw.SbwBarXMax(1, i) - 2 * p;
  }
  sbw.SbwArrYMax(1, i) = sbw.SbwBarYMax(1, i) - 2 * pq;
  sbw.SbwArrYMin(1, i) = sbw.SbwArrYMax(1, i) - w + 4 * pq;
  sbw.SbwArrYMin(2, i) = sbw.SbwBarYMin(1, i) + 2 * pq;
  sbw.SbwArrYMax(2, i) = sbw.SbwArrYMin(2, i) + w - 4 * pq;
  sbw.SbwCut(i) = 1;
  sbw.SbwLn(i) = 0;
}

void fesbwmenuopen(int i, int cut) { open(i, 1, cut); }

void fesbwtextopen(int i, int nrows) { open(i, 2, nrows); }

void fesbwclose(int i) {
  if (!valid(i) || sbw.SbwState(i) == 4 || sbw.SbwState(i) == 0) return;
  erase(i, 4);
}

void fesbwremove(int i) {
  if (!valid(i) || sbw.SbwState(i) == 0) return;
  erase(i, 0);
}

void fesbwposunon(int i, int j) { arrow(i, j, true); }

void fesbwposunoff(int i, int j) { arrow(i, j, false); }

void fesbwskokon(int i, int j) { strip(i, j, colors.ColorBlack); }

// The colour is the one open gives the bar, so this undoes fesbwskokon.
void fesbwskokoff(int i, int j) { strip(i, j, colors.ColorWhiteGray); }

}  // namespace vorn
