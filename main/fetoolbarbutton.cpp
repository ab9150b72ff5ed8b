/*
 * Draws a toolbar button as raised (-1), pressed (1) or flat (any other state) by swapping the
 * light and dark edges of its frame, and records the state for the next call.
 */
#include "main/fetoolbarbutton.h"

#include <string>

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/fedrawframe.h"
#include "toolkit/draw/feoutstunder.h"

namespace vorn {

void fetoolbarbutton(float x1, float x2, float y1, float y2, std::string_view text, int& state, int newstate) {
  // An unchanged state draws nothing, so a caller that needs a repaint must first set state to
  // another value.
  if (state == newstate) return;
  const float dx = worksp.PixelWidth, dy = worksp.PixelHeight;
  const float cx1 = fexpixround(x1 + 2 * dx), cx2 = fexpixround(x2 - 2 * dx);
  const float cy1 = feypixround(y1 + 2 * dx), cy2 = feypixround(y2 - 2 * dx);
  int lower = colors.ColorLightGray, upper = colors.ColorLightGray;
  float ox = 0.f, oy = 0.f;
  if (newstate == -1) {
    lower = colors.ColorGray;
    upper = colors.ColorWhite;
  } else if (newstate == 1) {
    lower = colors.ColorWhite;
    upper = colors.ColorGray;
    // The text of a pressed button moves by one pixel each way.
    ox = dx;
    oy = -dy;
  }
  fedeferoutput();
  fedrawframe(cx1, cy1, cx2 - cx1, cy2 - cy1, 2 * dx, lower, upper, 0, 0);
  fefillrectangle(cx1, cx2, cy1, cy2, 4, 0, 0, colors.ColorLightGray);
  std::string hot;
  feoutstunder(0, x1 + 3.f + ox, feypixround((y1 + y2) / 2) + oy, usedpart(text), "L", colors.ColorBlack,
               colors.ColorBlack, hot);
  state = newstate;
}

}  // namespace vorn
