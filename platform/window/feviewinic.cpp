#include "platform/window/feviewinic.h"

#include <string>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/inic.h"
#include "platform/kit/kit.h"
#include "platform/session/vornini.h"

namespace vorn {

namespace {

// 4/3 of the main window's 279.4 units.
constexpr float CanvasWidth = 372.5333f;

std::string settingsfile() { return vorninifile(); }

// The factor is a single-precision 0.95 (0.949999988); the product is taken exactly, so that
// 1280 x 0.95 falls just below 1216 and is cut to 1215.
int share(int screen) {
  const float f = 0.95f;
  return static_cast<int>(static_cast<double>(f) * screen);
}

}  // namespace

void feviewinic() {
  for (int i = 1; i <= 4; ++i) worksp.AreaFractions(i) = i <= 2 ? 0.f : 1.f;
  worksp.ViewerMode = true;
  fevornini(0, settingsfile());
  w95.DisplayWidth = winfoscreen(1);
  w95.DisplayHeight = winfoscreen(2);
  int width = share(w95.DisplayWidth), height = share(w95.DisplayHeight);
  KitWindowRecord rec;
  rec.flags = 67;
  rec.x = static_cast<int>((w95.DisplayWidth - width) * 0.5);
  rec.y = static_cast<int>((w95.DisplayHeight - height) * 0.5);
  rec.width = width;
  rec.height = height;
  rec.title = "Vorn2000";
  windowopen1(rec, colors.WindowColors);
  igrinit();
  igrcharset("H");
  igrarea(0.f, 0.f, 1.f, 1.f);
  setcanvasunits(CanvasWidth);
  igrcharset("H");
  igrcharfont(1);
  baskeys.GraphicsOn = true;
  fecharsize(0);
  // Measured once per installation; the window's own geometry is not in w95 yet, so the
  // settings written here keep the main window's size.
  if (w95.ViewerFontWidth <= 0) {
    derivesmallfontsize(w95.ViewerFontWidth, w95.ViewerFontHeight, w95.ViewerFontHeightCorr);
    fevornini(1, settingsfile());
  }
  grc.CharWidth = w95.ViewerFontWidth;
  grc.CharHeight = w95.ViewerFontHeight;
  grc.CharHeightCorr = w95.ViewerFontHeightCorr;
  w95.WindowWidth = winfowindow(1);
  w95.WindowHeight = winfowindow(2);
  w95.WindowX = winfowindow(5);
  w95.WindowY = winfowindow(6);
  w95.BitmapName(1) = tofield("Screen1", 256);
  wbitmapcreate(w95.CanvasBitmap, w95.WindowWidth, w95.WindowHeight);
  grc.OutputDeferred = false;
  fedeferoutput();
}

}  // namespace vorn
