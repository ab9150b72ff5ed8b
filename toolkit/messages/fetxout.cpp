/*
 * Draws a one-line window over the graphics, rewrites it while a computation runs and finally puts
 * the covered screen back. The functions share win, so there is one window at a time and fetxout
 * has to run first: the others take position, image and current text from it.
 */
#include "toolkit/messages/fetxout.h"

#include <algorithm>
#include <string>

#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/window/screenareas.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/ferewritestring.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {
struct TextWindow {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
  std::string image = std::string(80, ' ');
  std::string shown = std::string(80, ' ');
};
TextWindow win;
}  // namespace

void fetxout(float x, float y, std::string_view text) {
  // The size is set once, from the opening text: a length of 30 gives 35, raised to 50. Later
  // texts do not widen the window.
  win.w = fexpixround(std::max(fetxlength(text) + 5.f, 50.f));
  win.h = feypixround(15.f);
  win.x = fexpixround(x >= 0.f ? x : worksp.XCenGrWin - win.w * .5f);
  win.y = feypixround(y >= 0.f ? y : worksp.YCenGrWin - 7.5f);
  std::string name = "vtxo";
  int len = 0;
  createtmpfile(name, len, 1);
  win.image = tofield(name, 80);
  const float f = defsize.FrameWidth;
  // Saved before anything is drawn and with the frame's width added on each side; fetxoutend must
  // load the same rectangle.
  fesaveimage(win.x - f, win.x + win.w + f, win.y - f, win.y + win.h + f, win.image);
  fefillrectangle(win.x, win.x + win.w, win.y, win.y + win.h, 4, 0, 0, colors.ColorLightGray);
  fedrawframe(win.x, win.y, win.w, win.h, f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack,
              quest.QuestLast != 0);
  win.shown = tofield(text, 80);
  feoutst(0, win.x + 2.5f, win.y + win.h - 8.f, win.shown, "L", colors.ColorBlack);
}

void fetxoutcont(std::string_view text) {
  const std::string neu = tofield(text, 80);
  ferewritestring(0, win.x + 2.5f, win.y + win.h - 8.f, win.shown, neu, "L", colors.ColorLightGray,
                  colors.ColorBlack);
  // Releasing and deferring again shows the new text now and leaves the caller in deferred mode.
  if (grc.OutputDeferred) {
    fereleaseoutput();
    fedeferoutput();
  }
  win.shown = neu;
}

void fetxoutend() {
  fewait(.5f);
  const float f = defsize.FrameWidth;
  feloadimage(win.x - f, win.x + win.w + f, win.y - f, win.y + win.h + f, win.image, 0);
}

}  // namespace vorn
