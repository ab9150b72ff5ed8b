/*
 * Keeps one small window open while a loop runs and reports whether the user wants to stop it. Its
 * state is in win: feopeninterrupt fills it, feoutputinterrupt changes the text, feeventinterrupt
 * is polled from the loop, and fecloseinterrupt sets the id to 0, after which the polling and
 * output calls do nothing.
 */
#include "toolkit/messages/feinterrupt.h"

#include <algorithm>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/window/feevent.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {
struct Interrupt {
  int id = 0;
  float w = 0.f, h = 0.f;
  std::string text = std::string(80, ' ');
  int redrawn = 0;
};
Interrupt win;

void update() {
  win.redrawn = fegetsystemtime();
  // Releasing shows what was drawn so far; deferral is then switched on again because it was on
  // before.
  if (grc.OutputDeferred) {
    fereleaseoutput();
    fedeferoutput();
  }
}

void label(std::string_view text) {
  win.text = tofield(text, 80);
  fequestabslabelmake(win.id, win.w * .5f, win.h - 5.f, win.text, "C");
}
}  // namespace

void feopeninterrupt(float x, float y, std::string_view text) {
  if (!baskeys.GraphicsOn) return;
  win.w = fexpixround(std::max(fetxlength(text) + 10.f, 50.f));
  win.h = feypixround(30.f);
  win.id = nextquestid();
  fequestabscreate(win.id, x, y, win.w, win.h, " ", 0, colors.ColorLightGray, -1, -1);
  fequestabsbuttonmake(win.id, win.w * .5f - 25.f, 6.f, 40.f, defsize.ButYd, "Interrupt");
  fequestbuttonopen(1, 1);
  label(text);
  update();
}

void feoutputinterrupt(std::string_view text) {
  if (win.id == 0 || !baskeys.GraphicsOn) return;
  // win.text still holds the old field here; label overwrites it.
  fequestabslabelremove(win.id, win.w * .5f, win.h - 5.f, win.text, "C");
  label(text);
  update();
}

void feeventinterrupt(bool& brk) {
  // Cleared first, so that a loop without a window or graphics runs on.
  brk = false;
  if (win.id == 0 || !baskeys.GraphicsOn) return;
  feevent(1);
  brk = (event.EventType == kEventKey && event.EventNumber == 13) ||
        (event.EventType == kEventButton && event.EventNumber == 1);
  // Limits the redrawing to once in 50 ms, however often the loop polls.
  if (fegetsystemtime() - win.redrawn > 49) {
    fequestabslabelmake(win.id, win.w * .5f, win.h - 5.f, win.text, "C");
    update();
  }
}

void fecloseinterrupt() {
  if (win.id == 0 || !baskeys.GraphicsOn) return;
  fequestremove(win.id);
  win.id = 0;
  update();
}

}  // namespace vorn
