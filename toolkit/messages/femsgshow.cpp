/*
 * Shows up to ten independent text windows that wait for no input. femsgshow with neu builds the
 * window in slot i from the information lines and saves the screen under it; without neu it
 * rewrites the lines in place, and femsgclear puts the saved screen back. Each slot remembers its
 * rectangle, image and shown lines between calls.
 */
#include "toolkit/messages/femsgshow.h"

#include <algorithm>
#include <string>

#include "platform/memory/array1.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
constexpr int MaxMsgWindows = 10;

struct MsgWindow {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  bool visible = false;  // made and not cleared
  std::string image = std::string(80, ' ');
  // The text on the screen, which ferewritestring is given along with the new line.
  Arr1<std::string, MaxInfo> shown;
  MsgWindow() { shown.fill(std::string(80, ' ')); }
};
Arr1<MsgWindow, MaxMsgWindows> windows;

int lines() { return std::clamp(infow.NInfo, 0, MaxInfo); }
}  // namespace

void femsgshow(int i, float x, float y, bool neu) {
  const int n = lines();
  if (!baskeys.GraphicsOn) {
    for (int j = 1; j <= n; ++j) consolewrite(" " + std::string(usedpart(infow.TextInfo(j))));
    return;
  }
  if (i < 1 || i > MaxMsgWindows) return;
  MsgWindow& m = windows(i);
  if (!grc.OutputDeferred) fedeferoutput();
  if (neu) {
    float w = 0.f;
    for (int j = 1; j <= n; ++j) w = std::max(w, fetxlength(infow.TextInfo(j)) + 5.f);
    // The new window is bare, so lines left from the slot's earlier use must not be passed on as
    // old text.
    m.shown.fill(std::string(80, ' '));
    const float h = 2.f + 8.f * static_cast<float>(n);
    // A given x is the right edge and y the top: x 300 with width 100 puts the left side at 200.
    m.x = fexpixround(x >= 0.f ? x - w : worksp.XCenGrWin - w * .5f);
    m.y = feypixround(y >= 0.f ? y - h : worksp.YCenGrWin - h * .5f);
    m.w = fexpixround(w);
    m.h = feypixround(h);
    m.visible = true;
    std::string name = "vmsg";
    int len = 0;
    createtmpfile(name, len, 1);
    m.image = tofield(name, 80);
    const float f = defsize.FrameWidth;
    // The frame's width is added on every side here and in femsgclear; both must use the same area
    // for the image to fit.
    fesaveimage(m.x - f, m.x + m.w + f, m.y - f, m.y + m.h + f, m.image);
    fefillrectangle(m.x, m.x + m.w, m.y, m.y + m.h, 4, 0, 0, colors.ColorLightGray);
    fedrawframe(m.x, m.y, m.w, m.h, f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack,
                quest.QuestLast != 0);
  }
  for (int j = 1; j <= n; ++j) {
    const std::string line = tofield(infow.TextInfo(j), 80);
    ferewritestring(0, m.x + 2.5f, m.y + m.h - 5.f - 8.f * static_cast<float>(j - 1), m.shown(j), line,
                    "L", colors.ColorLightGray, colors.ColorBlack);
    m.shown(j) = line;
  }
  // Shows the finished picture at once, then leaves output deferred on return.
  fereleaseoutput();
  fedeferoutput();
}

void femsgclear(int i) {
  if (!baskeys.GraphicsOn || i < 1 || i > MaxMsgWindows) return;
  MsgWindow& m = windows(i);
  const float f = defsize.FrameWidth;
  // Of two overlapping windows the later one has to be cleared first, because its image contains
  // part of the earlier one.
  feloadimage(m.x - f, m.x + m.w + f, m.y - f, m.y + m.h + f, m.image, 0);
  m.visible = false;
}

bool femsgshown(int i, float& xmin, float& xmax, float& ymin, float& ymax) {
  if (!baskeys.GraphicsOn || i < 1 || i > MaxMsgWindows || !windows(i).visible) return false;
  const MsgWindow& m = windows(i);
  const float f = defsize.FrameWidth;
  xmin = m.x - f;
  xmax = m.x + m.w + f;
  ymin = m.y - f;
  ymax = m.y + m.h + f;
  return true;
}

}  // namespace vorn
