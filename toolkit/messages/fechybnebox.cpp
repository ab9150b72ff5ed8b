// Message boxes: one or two lines, Ok, a countdown for warnings.
#include "toolkit/messages/fechybnebox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/event.h"
#include "platform/blocks/grc.h"
#include "platform/messages/messages.h"
#include "platform/dll/pointer.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

namespace {
constexpr std::string_view EscText = "Press ESC to change handling of warnings";
}  // namespace

void fereporthandling() {
  grc.EventTimeOut = 0;
  const std::string name(baskeys.ComponentName);
  const std::string text[3] = {
      "%Continue " + name, "%Skip warnings",
      name.find_first_not_of(' ') == std::string::npos ? std::string("%Break") : "%Break " + name};
  const float width = std::max(defsize.CrwXd + 13.f + fetxlength(text[0]), 65.f);
  int id = nextquestid();
  fequestcreate(id, -1.f, worksp.YMinGrWin + 3.f, width, 0, 3, "Report handling", 0,
                colors.ColorLightGray, 0, 0);
  int first = 0;
  for (int i = 1; i <= 3; ++i) {
    fequestcrwmake(id, 18.f, i, 5.f, i, text[i - 1], "L", defsize.CrwXd, defsize.CrwYd, 0, 1);
    if (i == 1) first = cross.CrwLastMade;
  }
  for (int i = 0; i < 3; ++i) fequestcrwopen(first + i, i == 0);
  int ich = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  // The first button that is on decides.
  if (ich == 0 && !crwlogicquest(first)) {
    if (crwlogicquest(first + 1)) units.IgnoreWarnings = true;
    else if (crwlogicquest(first + 2)) units.ErrFlag = 1;
  }
  fequestremove(id);
}

void fechybnebox(float x, float y, std::string_view line1, std::string_view line2, int kind) {
  const int len1 = static_cast<int>(line1.size()), len2 = static_cast<int>(line2.size());
  float w = std::max(fetxlength(line1), fetxlength(line2));
  if (kind == 4) w = std::max(w, fetxlength(EscText));
  w += 10.f;
  float h = 25.f + (len2 > 0 ? 8.f : 0.f) + (kind == 4 ? 16.f : 0.f);
  if (kind == 3 || kind == 4) {
    h += 6.f;
    const int seconds = std::max(5, static_cast<int>(std::lround(30. * (len1 + len2) / 160.)));
    grc.EventTimeOut = 1000 * seconds;
    w = std::max(w, 45.f * grc.CharWidth + 5.f);
  }
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, 0);
  float yl = h - 5.f;
  fequestabslabelmake(id, 5.f, yl, line1, "L");
  if (len2 > 0) {
    yl -= 8.f;
    fequestabslabelmake(id, 5.f, yl, line2, "L");
  }
  if (kind == 4) {
    yl -= 8.f;
    fequestabslinemake(id, yl);
    fequestabslabelmake(id, w * .5f, yl - 8.f, EscText, "C");
  }
  if (event.EventLive) femouseshape(0);
  int ich = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kEventKey && event.CheckNumber == 13) {
      if (kind == 4) {
        fereporthandling();
        break;
      }
      // Escape does not close the box.
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  fequestremove(id);
}

void installfechybnebox() { messagehooks.box = fechybnebox; }

}  // namespace vorn
