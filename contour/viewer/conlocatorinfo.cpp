// The locator fields under the map picture and their captions.
#include "contour/viewer/conlocatorinfo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contour/contour.h"
#include "contour/sections/extmap.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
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

// Pointers to the caller's arrays, not copies. The arrays must live until resetconlocator or the
// next conlocatorinfoout, and conlocatorinfo shows whatever they hold by then.
const float* keptsec = nullptr;
const float* keptfrac = nullptr;
std::string shown[5];
// Set while the captions are on the screen, so that closing twice does not erase twice.
bool captions = false;

float stripy() { return worksp.YMinGrWin - 10.f + 3.5f; }

// A negative colour erases. feoutst takes places relative to the dialog, while the rectangle is
// filled in absolute ones, hence the added corner x0, y0.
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
  // The places are worked out anew for drawing and for erasing. Erasing hits the text only if the
  // picture window has not changed in between.
  const ConLocatorPlaces p = conlocatorplaces();
  caption(CoordinatesCaption, p.coordinates, "C", colour);
  caption(DensityCaption, p.density, "R", colour);
  captions = on;
}

// V in the fixed format of WIDTH places with DECIMALS, the field widened until it holds V.
std::string fitted(float v, int width, int decimals) {
  std::string s;
  // A number too long for its field comes out as asterisks, so the field grows: 1234.5 with 4
  // decimals needs 9 places and not 7. The search ends at 40.
  for (int w = width; w <= 40; ++w) {
    s = recfieldf(v, w, decimals);
    if (s.find('*') == std::string::npos) break;
  }
  return s;
}

// The values each in its fixed field, one blank between two.
std::string spaced(std::initializer_list<float> values, int width, int decimals) {
  std::string s;
  for (float v : values) s += (s.empty() ? "" : " ") + fitted(v, width, decimals);
  return s;
}

}  // namespace

// Fields 1 to 3 hold 15, 23 and 10 characters written 3 units in from their left edge.
ConLocatorPlaces conlocatorplaces() {
  ConLocatorPlaces p;
  const float gap = 5.f, x1 = worksp.XMinGrWin + gap;
  // The widest text is measured in zeros, with 3 units of margin on both sides. The 15 characters
  // are two fields of 7 and a blank, the 23 three fields and two blanks.
  const auto wide = [](int n) { return fetxlength(std::string(static_cast<std::size_t>(n), '0')) + 6.f; };
  p.y = worksp.YMinGrWin - 10.f;
  p.x[0] = x1;
  p.width[0] = wide(15);
  p.modes = p.x[0] + p.width[0] + gap;
  p.modestep = defsize.CrwXd + 4.f;
  // The places form a chain from left to right, field 1, three mode buttons, caption, field 2,
  // caption, field 3, so a change of one width shifts all that follows.
  const float gapleft = p.modes + 3.f * p.modestep + gap;
  p.x[1] = gapleft + fetxlength(CoordinatesCaption) + 2.f * gap;
  p.coordinates = 0.5f * (gapleft + p.x[1]);
  p.width[1] = wide(23);
  p.density = p.x[1] + p.width[1] + gap + fetxlength(DensityCaption);
  p.x[2] = p.density + 3.f;
  p.width[2] = wide(10);
  return p;
}

int conlocatordecimals() {
  const int e = exponent10(std::max(mapy.XMax(1), mapy.XMax(2)));
  // Larger coordinates get fewer decimals, from 4 down to 0: an exponent of 2 leaves 2, and a
  // negative one stays at 4.
  return std::min(4, std::max(0, 4 - e));
}

void conlocatorwrite(int iw, std::string_view text) {
  if (iw < 1 || iw > 4) return;
  shown[iw] = std::string(text);
  // A blank text closes the field instead of writing blanks, and the kept copy becomes empty.
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    shown[iw].clear();
    fewinfclose(iw);
    return;
  }
  fewinfwrite(iw, text);
}

const std::string& conlocatortext(int iw) {
  // A static string, so that the returned reference stays valid for a number outside 1..4.
  static const std::string none;
  return iw >= 1 && iw <= 4 ? shown[iw] : none;
}

int conlocatordensitydecimals(float low, float high) {
  const float top = std::max(std::fabs(low), std::fabs(high));
  // A range of zero has no exponent to take. Otherwise small values get more decimals: an exponent
  // of -2 gives 4, within 2 to 6.
  if (!(top > 0.f)) return 2;
  return std::clamp(2 - exponent10(top), 2, 6);
}

std::string conlocatorsection(float x, float y, int decimals) { return spaced({x, y}, 7, decimals); }

std::string conlocatorfractional(const float* frac) { return spaced({frac[0], frac[1], frac[2]}, 7, 4); }

std::string conlocatordensity(float d, float low, float high) {
  return fitted(d, 10, conlocatordensitydecimals(low, high));
}

void conlocatorinfoout(const float* sec, const float* frac) {
  keptsec = sec;
  keptfrac = frac;
  conlocatorwrite(1, conlocatorsection(sec[0], sec[1], conlocatordecimals()));
  conlocatorwrite(2, conlocatorfractional(frac));
  float d = 0.f;
  // With no section loaded the density is 0 plus the offset. The decimals come from the range of
  // the map and not from d, so they stay the same while the point moves.
  if (!conwork.Section.empty()) d = extmap(sec[0], sec[1], conwork.Section.data());
  conlocatorwrite(3, conlocatordensity(d + zaklc.ValueOffset, mapy.MapMin + zaklc.ValueOffset,
                                       mapy.MapMax + zaklc.ValueOffset));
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
  // Nothing to show again before the first conlocatorinfoout or after a reset.
  if (!keptsec || !keptfrac) return;
  conlocatorinfoopen(keptsec, keptfrac);
}

// Forgets the state without touching the screen; conlocatorinfoclose is the one that closes the
// fields and erases the captions.
void resetconlocator() {
  keptsec = keptfrac = nullptr;
  for (std::string& s : shown) s.clear();
  captions = false;
}

}  // namespace vorn
