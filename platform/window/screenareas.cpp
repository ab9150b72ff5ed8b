// The picture is taken from and put back into CanvasBitmap, which always holds the newest
// drawing (the window lags behind it while output is deferred); the window then gets the whole
// CanvasBitmap, so both agree after every restore and deferred drawing is never lost.
#include "platform/window/screenareas.h"

#include <string>

#include "platform/fepc.h"
#include "platform/files/fetmpfiles.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

struct PixelRect {
  int col1, row1, col2, row2;  // inclusive, rows from the top
};

PixelRect pixelrect(float x1, float x2, float y1, float y2) {
  int ca, ra, cb, rb;
  igrunitstopixels(x1, y1, ca, ra);
  igrunitstopixels(x2, y2, cb, rb);
  ra = w95.WindowHeight - ra - 1;
  rb = w95.WindowHeight - rb - 1;
  return {std::min(ca, cb), std::min(ra, rb), std::max(ca, cb), std::max(ra, rb)};
}

// The drawing area over exactly the pixels of the rectangle.
void setarea(const PixelRect& p) {
  float w = static_cast<float>(w95.WindowWidth), h = static_cast<float>(w95.WindowHeight);
  igrarea(p.col1 / w, (w95.WindowHeight - 1 - p.row2) / h, (p.col2 + 1) / w, (w95.WindowHeight - p.row1) / h);
}

void wholearea() {
  igrarea(worksp.AreaFractions(1), worksp.AreaFractions(2), worksp.AreaFractions(3), worksp.AreaFractions(4));
}

int findslot(std::string_view name) {
  for (int i = 2; i <= 20; ++i)
    if (idel(w95.BitmapName(i)) > 0 && eqigcase(w95.BitmapName(i), name)) return i;
  return 0;
}

// Back to the drawing target that output deferral asks for.
void selectcurrent() {
  if (grc.OutputDeferred) igrselect(2, w95.CanvasBitmap);
  else igrselect(1);
}

}  // namespace

void fesaveimage(float x1, float x2, float y1, float y2, std::string_view file) {
  if (!baskeys.GraphicsOn || w95.CanvasBitmap == 0) return;
  std::string name = usedtext(file.substr(0, std::min<size_t>(file.size(), 256)));
  PixelRect p = pixelrect(x1, x2, y1, y2);
  int slot = findslot(name);
  bool fresh = false;
  if (slot == 0) {
    for (int i = 2; i <= 20 && slot == 0; ++i)
      if (idel(w95.BitmapName(i)) == 0) slot = i;
    fresh = slot != 0;
  }
  if (slot != 0) {
    w95.BitmapName(slot) = name;
    w95.BitmapName(slot).resize(256, ' ');
    // A slot saved again under its name may get a rectangle of another size.
    if (w95.BitmapHandle(slot) != 0) wbitmapdestroy(w95.BitmapHandle(slot));
    wbitmapcreate(w95.BitmapHandle(slot), p.col2 - p.col1 + 1, p.row2 - p.row1 + 1);
    wbitmapget(w95.BitmapHandle(slot), 0, p.col1, p.row1, p.col2, p.row2, w95.CanvasBitmap);
    // The slot file only keeps the name taken; without a usable temporary folder the slot
    // alone serves, and nothing is reported.
    int unit = nextlogicnumber();
    if (unit > 0 && unitopen(unit, name, UnitForm::Formatted, "unknown") == UnitOk) {
      int saved = units.ErrFlag;
      unitwrite(unit, "(i3)", {slot});
      unitclose(unit);
      units.ErrFlag = saved;
    }
    if (fresh) fetmpfilesadd(name);
    return;
  }
  igrselect(2, w95.CanvasBitmap);
  setarea(p);
  igrsaveimage(name);
  wholearea();
  selectcurrent();
  fetmpfilesadd(name);
}

std::string fepicturefile(std::string_view file) {
  return usedtext(worksp.InstallDir) + "bmp/" + usedtext(file.substr(0, std::min<size_t>(file.size(), 80)));
}

void feloadimage(float x1, float x2, float y1, float y2, std::string_view file, int mode) {
  if (!baskeys.GraphicsOn || w95.CanvasBitmap == 0) return;
  std::string name;
  if (mode == 1) name = fepicturefile(file);
  else name = usedtext(file.substr(0, std::min<size_t>(file.size(), 256)));
  PixelRect p = pixelrect(x1, x2, y1, y2);
  int slot = mode == 1 ? 0 : findslot(name);
  if (slot != 0) {
    wbitmapput(w95.BitmapHandle(slot), 0, p.col1, p.row1, p.col2, p.row2, w95.CanvasBitmap);
  } else {
    igrselect(2, w95.CanvasBitmap);
    setarea(p);
    igrloadimage(name);
    wholearea();
    selectcurrent();
    infoerror(1);
  }
  // A picture drawn while output is deferred waits for the release like any other drawing.
  if (mode != 1 || !grc.OutputDeferred) wbitmapput(w95.CanvasBitmap, 0);
  if (mode == 0) {
    deletefile(name);
    fetmpfilesclear(name);
    if (slot != 0) {
      w95.BitmapName(slot) = std::string(256, ' ');
      wbitmapdestroy(w95.BitmapHandle(slot));
    }
  }
}

}  // namespace vorn
