/*
 * Turns a canvas point into angle and counts with the viewer's inverse scales and writes them into
 * one field of the window. The text is also kept in a string of this namespace, so making or
 * removing the field clears it and each new read-out replaces it.
 */
#include "powder/pwdprfreadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/window/drawing.h"
#include "platform/blocks/worksp.h"
#include "powder/pwdprfnacti.h"
#include "toolkit/draw/fewinf.h"

namespace vorn {

namespace {

constexpr int Field = 1;
std::string shown;

std::string number(float v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
  return buf;
}

}  // namespace

// For dth = 0.01 the decimals are ceil(2 - 0.001) + 1 = 3; the 1e-3 keeps rounding in the
// logarithm from giving a fourth.
std::string pwdprfreadouttext(float th, float c, float dth) {
  // Decimals down to a tenth of the 2theta of one pixel.
  const int d = dth > 0.f ? std::clamp(static_cast<int>(std::ceil(-std::log10(dth) - 1e-3f)) + 1, 2, 5) : 3;
  return "2th " + number(th, d) + "  counts " + number(c, 1);
}

void pwdprfreadoutmake() {
  const float x = worksp.XMinGrWin + 2.f, y = worksp.YMaxGrWin + 1.5f;
  // Up to the caption centred over the plot.
  const float free = worksp.XCenGrWin - 0.5f * fetxlength("Powder profile based on m92 file") - 4.f - x;
  const float w = std::min(fetxlength(std::string(34, '0')) + 6.f, free);
  fewinfmake(Field, 0, x, y, w, 7.f);
  shown.clear();
}

void pwdprfreadout(float x, float y) {
  const float px = worksp.PixelWidth > 0.f ? worksp.PixelWidth : 0.1f;
  const float dth = std::fabs(pwdprfx2th(x + px) - pwdprfx2th(x));
  shown = pwdprfreadouttext(pwdprfx2th(x), pwdprfy2int(y), dth);
  fewinfwrite(Field, shown);
}

const std::string& pwdprfreadoutshown() { return shown; }

void pwdprfreadoutremove() {
  fewinfremove(Field);
  shown.clear();
}

}  // namespace vorn
