/*
 * Draws one-line selection windows and moves them between states: 4 made or closed, 1 not
 * selected, 2 selected, 0 removed. feselwmake comes first. On and off draw the window, close
 * erases it so that it can be opened again, and remove ends it until it is made anew. Requests
 * that would not change the state return without drawing.
 */
#include "toolkit/widgets/feselw.h"

#include "platform/window/drawing.h"
#include "platform/fepc.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/quest.h"

namespace vorn {

namespace {

bool valid(int i) { return i >= 1 && i <= MaxSelw; }

void set(int i, int state) {
  selw.SelwState(i) = state;
  // Follows the drawn state, but erase leaves it alone, so the last choice can still be read after
  // closing.
  selw.SelwOn(i) = state == 2;
  float x1 = selw.SelwXMin(i), x2 = selw.SelwXMax(i), y1 = selw.SelwYMin(i), y2 = selw.SelwYMax(i);
  fefillrectangle(x1, x2, y1, y2, 4, 0, 0, state == 2 ? colors.ColorWhite : colors.ColorLightGray);
  // The outline has to come after the face, which would paint over it.
  fefillrectangle(x1, x2, y1, y2, 0, 0, 0, colors.ColorBlack);
  feoutst(0, x1 + 2.f, (y1 + y2) / 2, selw.SelwText(i), "L", colors.ColorBlack);
}

// Half a unit beyond the rectangle, so that no pixel of the outline is left.
void erase(int i, int state) {
  selw.SelwState(i) = state;
  fefillrectangle(selw.SelwXMin(i) - 0.5f, selw.SelwXMax(i) + 0.5f, selw.SelwYMin(i) - 0.5f, selw.SelwYMax(i) + 0.5f,
                  4, 0, 0, colors.ColorLightGray);
}

}  // namespace

void feselwmake(int i, int id, float x, float y, float width, float height, std::string_view text) {
  if (!valid(i)) return;
  float x0 = 0.f, y0 = 0.f;
  // An ID outside 1..MaxQuest leaves the offset at 0, and X and Y are used unshifted.
  if (id > 0 && id <= MaxQuest) {
    x0 = quest.QuestXMin(id);
    y0 = quest.QuestYMin(id);
  }
  selw.SelwXMin(i) = x + x0;
  selw.SelwXMax(i) = x + width + x0;
  selw.SelwYMin(i) = y + y0;
  selw.SelwYMax(i) = y + height + y0;
  selw.SelwState(i) = 4;
  selw.SelwOn(i) = false;
  selw.SelwText(i) = tofield(text, 80);
}

void feselwopen(int i, bool on) {
  if (on) feselwon(i);
  else feselwoff(i);
}

void feselwon(int i) {
  if (!valid(i) || selw.SelwState(i) == 2 || selw.SelwState(i) == 0) return;
  set(i, 2);
}

void feselwoff(int i) {
  if (!valid(i) || selw.SelwState(i) == 1 || selw.SelwState(i) == 0) return;
  set(i, 1);
}

void feselwchange(int i) {
  if (!valid(i)) return;
  // The first set already changes the state; without the else the second test would switch it
  // straight back.
  if (selw.SelwState(i) == 1) set(i, 2);
  else if (selw.SelwState(i) == 2) set(i, 1);
}

void feselwclose(int i) {
  if (!valid(i) || selw.SelwState(i) == 4 || selw.SelwState(i) == 0) return;
  erase(i, 4);
}

void feselwremove(int i) {
  if (!valid(i) || selw.SelwState(i) == 0) return;
  erase(i, 0);
}

void feselwactive(int i) {
  if (!valid(i)) return;
  drawcornermarks(selw.SelwXMin(i), selw.SelwXMax(i), selw.SelwYMin(i), selw.SelwYMax(i));
}

}  // namespace vorn
