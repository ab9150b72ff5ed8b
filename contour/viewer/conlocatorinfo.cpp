// The locator fields under the map picture and their captions.
#include "contour/viewer/conlocatorinfo.h"

#include <algorithm>
#include <string>

#include "contour/contour.h"
#include "contour/sections/extmap.h"
#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/strings/numbertext.h"
#include "platform/strings/records.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fewinf.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

const char* const CoordinatesCaption = "Local <- COORDINATES -> Fractional";
const char* const DensityCaption = "Density";

const float* keptsec = nullptr;
const float* keptfrac = nullptr;
std::string shown[5];
bool captions = false;

// The fields lie as the button column makes them: 1 at the left of the strip under the
// picture, 2 at 190 right of it, 3 after it; the mode boxes between 1 and 2.
float stripy() { return worksp.YMinGrWin - 10.f + 3.5f; }
float field1x() { return worksp.XMinGrWin + 5.f; }

void caption(const char* text, float x, const char* just, int colour) {
  const int id = conquest.Dialog;
  if (id < 1 || id > MaxQuest) return;
  if (colour >= 0) {
    feoutst(id, x, stripy(), text, just, colour);
    return;
  }
  // Erased: the dialog's background over the text's box.
  const float x0 = quest.QuestXMin(id), y0 = quest.QuestYMin(id);
  float xmin, xmax, ymin, ymax, xa, ya, xb, yb;
  fegettextrectangle(x0 + x, y0 + stripy(), text, just, xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  fefillrectangle(xmin - 1.f, xmax + 1.f, ymin - 1.f, ymax + 1.f, 4, 0, 0, colors.ColorLightGray);
}

void captionsdraw(bool on) {
  const int colour = on ? colors.ColorBlack : -1;
  // Centred in the gap between the mode boxes and field 2.
  const float gapleft = field1x() + 70.f + 40.f + 2.f * 7.f, gapright = field1x() + 190.f;
  caption(CoordinatesCaption, 0.5f * (gapleft + gapright), "C", colour);
  caption(DensityCaption, field1x() + 310.f - 3.f, "R", colour);
  captions = on;
}

std::string fixed(const char* format, std::initializer_list<RecOut> items) {
  std::string s;
  recwrite(format, items, s);
  return s;
}

}  // namespace

int conlocatordecimals() {
  const int e = exponent10(std::max(mapy.XMax(1), mapy.XMax(2)));
  return std::min(4, std::max(0, 4 - e));
}

void conlocatorwrite(int iw, std::string_view text) {
  if (iw < 1 || iw > 4) return;
  shown[iw] = std::string(text);
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    shown[iw].clear();
    fewinfclose(iw);
    return;
  }
  fewinfwrite(iw, text);
}

const std::string& conlocatortext(int iw) {
  static const std::string none;
  return iw >= 1 && iw <= 4 ? shown[iw] : none;
}

void conlocatorinfoout(const float* sec, const float* frac) {
  keptsec = sec;
  keptfrac = frac;
  const std::string format = "(2f7." + std::to_string(conlocatordecimals()) + ")";
  conlocatorwrite(1, fixed(format.c_str(), {sec[0], sec[1]}));
  conlocatorwrite(2, fixed("(3f7.4)", {frac[0], frac[1], frac[2]}));
  float d = 0.f;
  if (!conwork.Section.empty()) d = extmap(sec[0], sec[1], conwork.Section.data());
  conlocatorwrite(3, fixed("(f10.2)", {d + zaklc.ValueOffset}));
}

void conlocatorinfoopen(const float* sec, const float* frac) {
  captionsdraw(true);
  conlocatorinfoout(sec, frac);
}

void conlocatorinfoclose() {
  for (int iw = 1; iw <= 3; ++iw) conlocatorwrite(iw, "");
  if (captions) captionsdraw(false);
}

void conlocatorinfo() {
  if (!keptsec || !keptfrac) return;
  conlocatorinfoopen(keptsec, keptfrac);
}

void resetconlocator() {
  keptsec = keptfrac = nullptr;
  for (std::string& s : shown) s.clear();
  captions = false;
}

}  // namespace vorn
