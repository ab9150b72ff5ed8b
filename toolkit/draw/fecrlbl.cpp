/*
 * Shows a box by saving the screen beneath it, painting over it and recording its corners in lblg;
 * removal loads the saved picture back into the same area. The one file is written anew by each
 * fecrlbl, so an image must be removed before the next is shown. lblorigin gives texts their place
 * only while the state is 1.
 */
#include "toolkit/draw/fecrlbl.h"

#include <string>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"

namespace vorn {

Lblg lblg;

void resetlblg() { lblg = Lblg{}; }

namespace {
std::string savedname() { return std::string(usedpart(worksp.TmpDir)) + "lbl.bmp"; }

// Until a dialog installs the full origin, texts with -i still find their image.
void imageorigin(int id, float& x0, float& y0) {
  x0 = y0 = 0.f;
  if (id < 0) lblorigin(-id, x0, y0);
}
}  // namespace

void fecrlbl(int i, float x, float y, float& dx, float& dy) {
  if (i < 1 || i > MaxLbl) return;
  // Centring uses the size as passed in; size and corner are rounded to pixels only afterwards.
  if (x < 0.f) x = worksp.XCenGrWin - dx * .5f;
  if (y < 0.f) y = worksp.YCenGrWin - dy * .5f;
  dx = fexpixround(dx);
  dy = feypixround(dy);
  x = fexpixround(x);
  y = feypixround(y);
  lblg.LblX1(i) = x;
  lblg.LblX2(i) = x + dx;
  lblg.LblY1(i) = y;
  lblg.LblY2(i) = y + dy;
  const float f = defsize.FrameWidth;
  // The frame lies outside the box, so the saved area is wider by its width on each side. This
  // must come before the painting, or the box itself would be saved.
  fesaveimage(x - f, x + dx + f, y - f, y + dy + f, savedname());
  fefillrectangle(x, x + dx, y, y + dy, 4, 0, 0, colors.ColorLightGray);
  fedrawframe(x, y, dx, dy, f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 1);
  lblg.LblState(i) = 1;
  // An origin function already installed is kept.
  if (!drawinghooks.origin) drawinghooks.origin = imageorigin;
}

void feaclbl(int i, std::string_view action) {
  if (i < 1 || i > MaxLbl || usedpart(action) != "remove") return;
  const float f = defsize.FrameWidth;
  // The margin must equal the one used for saving, so FrameWidth has to stay the same while the
  // image is shown.
  feloadimage(lblg.LblX1(i) - f, lblg.LblX2(i) + f, lblg.LblY1(i) - f, lblg.LblY2(i) + f, savedname(), 0);
  lblg.LblState(i) = 0;
}

void lblorigin(int i, float& x0, float& y0) {
  x0 = y0 = 0.f;
  if (i < 1 || i > MaxLbl || lblg.LblState(i) != 1) return;
  x0 = lblg.LblX1(i);
  y0 = lblg.LblY1(i);
}

}  // namespace vorn
