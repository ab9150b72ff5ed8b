/*
 * Shows one line of text in a dialog without standard buttons and waits in its event loop until
 * the check type reports the end, then removes the dialog. Without graphics it prints at most the
 * first 80 characters and returns at once.
 */
#include "toolkit/dialogs/femsgout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/grc.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

void femsgout(float x, float y, std::string_view text) {
  if (!baskeys.GraphicsOn) {
    consolewrite(" " + std::string(usedpart(text.substr(0, std::min<std::size_t>(text.size(), 80)))));
    return;
  }
  // The countdown of the warnings: 30 s for 160 characters, at least 5 s.
  const int len = idel(text);
  // Set before the dialog is created, because creation copies EventTimeOut into EventTimeLeft. A
  // text of 80 characters gives 15000 ms; one of 16 would give 3 s and is raised to 5000 ms.
  grc.EventTimeOut = 1000 * std::max(5, static_cast<int>(std::lround(30. * len / 160.)));
  const float w = std::max(fetxlength(text) + 5.f, 45.f * grc.CharWidth + 5.f);
  int id = nextquestid();
  fequestabscreate(id, x, y, w, 30.f, " ", 0, colors.ColorLightGray, -1, 0);
  fequestabslabelmake(id, w * .5f, 25.f, text, "C");
  int ich = 0;
  do fequestevent(id, 0, ich);
  while (event.CheckType != kCheckEnded);
  fequestremove(id);
}

}  // namespace vorn
