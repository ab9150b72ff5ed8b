/*
 * Shows the collected information lines in a dialog sized to fit them and waits until it is
 * confirmed. It reads NInfo and TextInfo without changing them, and is reached through the
 * messagehooks pointer that installfeinfoout sets.
 */
#include "toolkit/messages/feinfooutbox.h"

#include <algorithm>

#include "platform/blocks/colors.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/blocks/infow.h"
#include "platform/messages/messages.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

void feinfooutbox(float x, float y, std::string_view header) {
  const int n = std::clamp(infow.NInfo, 0, MaxInfo);
  float w = fetxlength(header);
  for (int i = 1; i <= n; ++i) w = std::max(w, fetxlength(infow.TextInfo(i)));
  w = fexpixround(std::max(w + 5.f, 80.f));
  // Before rounding, three lines give 25 + 32 = 57; they stand at 42, 34 and 26, which leaves the
  // bottom for Ok.
  const float h = feypixround(25.f + 8.f * static_cast<float>(n + 1));
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, 0);
  fequestabslabelmake(id, w * .5f, h - 5.f, header, "C");
  for (int i = 1; i <= n; ++i)
    fequestabslabelmake(id, 2.5f, h - 15.f - 8.f * static_cast<float>(i - 1), infow.TextInfo(i), "L");
  int ich = 0;
  // Check points are ignored; only Ok or Enter ends the box.
  do fequestevent(id, 0, ich);
  while (event.CheckType != kCheckEnded);
  fequestremove(id);
}

void installfeinfoout() { messagehooks.infobox = feinfooutbox; }

}  // namespace vorn
