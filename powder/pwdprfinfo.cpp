/*
 * Lays out up to five value labels, saves the screen under them to temporary files, then blackens
 * the rectangles and writes the texts. The rectangles and file names stay in a static array, from
 * which the restoring call works, so each drawing call must be followed by a restore before the
 * next. Both leave plot mode E on for the cursor line.
 */
#include "powder/pwdprfinfo.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/window/drawing.h"
#include "platform/blocks/grc.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "powder/powder.h"
#include "powder/pwdprfnacti.h"

namespace vorn {

namespace {

struct Label {
  float x1 = 0.f, x2 = 0.f, y1 = 0.f, y2 = 0.f;
  std::string file;
  bool shown = false;
};
Label labels[5];

std::string written(const char* format, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  std::string s(buf);
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

void pwdprfinfo(float twotheta, float calc, float obs, float diff, float braggpos, float x) {
  const Profkr& k = profkr;
  const float xa = x + 6.f;
  const float cw = grc.CharWidth > 0.f ? grc.CharWidth : fetxlength("X");
  const float hh = 0.3f * cw;
  // Based on the higher curve: calculated at 40 and observed at 50 give 62, so the labels go to 50
  // and 55.
  const float yt = std::min(std::max(pwdprfint2y(calc), pwdprfint2y(obs)) + 12.f, k.YFrMax - 1.f);
  const std::string text[5] = {written("%10.3f", twotheta), written("%10.1f(c)", calc), written("%10.1f(o)", obs),
                               written("%10.1f(o-c)", diff), written("%20.3f", braggpos)};
  const float y[5] = {k.YFrMin + 1.f, yt - 12.f, yt - 7.f, k.YDiffZero, k.YBraggRow};
  const bool drawn[5] = {true, k.PrfKind != 0, true, profop.PlotDiff, braggpos != 0.f};
  for (int i = 0; i < 5; ++i) {
    Label& l = labels[i];
    l.shown = drawn[i];
    if (!l.shown) continue;
    l.x1 = xa - 2.f;
    l.x2 = xa + 2.f + fetxlength(text[i]);
    l.y1 = y[i] - hh - 3.f;
    l.y2 = y[i] + hh + 3.f;
    // Flips the label to the left of the line: with x = 100 and a text 20 wide, 104..128 becomes
    // 73..97.
    if (l.x2 > worksp.XMaxBasWin) {
      const float d = (l.x2 - l.x1) + 7.f;
      l.x1 -= d;
      l.x2 -= d;
    }
  }
  feplotmode("N");
  // The rectangles overlap, so all are saved before any is filled; otherwise a later image would
  // contain an earlier label.
  for (Label& l : labels) {
    if (!l.shown) continue;
    l.file = "vinf";
    int len = 0;
    createtmpfile(l.file, len, 1);
    fesaveimage(l.x1, l.x2, l.y1, l.y2, l.file);
  }
  for (const Label& l : labels)
    if (l.shown) fefillrectangle(l.x1, l.x2, l.y1, l.y2, 1, 0, 0, colors.ColorBlack);
  for (int i = 0; i < 5; ++i) {
    const Label& l = labels[i];
    if (l.shown) feoutst(0, l.x1 + 2.f, l.y1 + (l.y2 - l.y1) / 2.f, text[i], "L", colors.ColorYellow);
  }
  feplotmode("E");
}

void pwdprfinfoobnova() {
  feplotmode("N");
  for (Label& l : labels) {
    if (!l.shown) continue;
    feloadimage(l.x1, l.x2, l.y1, l.y2, l.file, 0);
    l.shown = false;
  }
  feplotmode("E");
}

}  // namespace vorn
