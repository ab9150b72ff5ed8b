// Message boxes: one or two texts broken to the window's width, Ok, a countdown for warnings.
#include "toolkit/messages/fechybnebox.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// TEXT broken at blanks into lines no wider than ROOM; the lines after the first start with
// as many blanks as INDENT (the place of the first word after the heading).
std::vector<std::string> fitlines(std::string_view text, std::size_t indent, float room) {
  // Text that fits is returned untouched, with its runs of blanks; broken text has those between
  // words reduced to one.
  if (fetxlength(text) <= room) return {std::string(text)};
  // INDENT is npos when the caller searched an all-blank text for its first word.
  if (indent == std::string_view::npos || indent > text.size()) indent = 0;
  std::vector<std::string> out;
  // The heading goes into the first line unbroken: for "Error - file missing" INDENT is 8, so
  // "Error - " is copied and later lines begin with 8 blanks.
  std::string line(text.substr(0, indent));
  const std::string lead(indent, ' ');
  bool empty = true;
  std::size_t at = indent;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string word(text.substr(at, end - at));
    at = end;
    const std::string longer = empty ? line + word : line + " " + word;
    // A word is never split. The first is taken whatever its width, and a later one that does not
    // fit opens a new line unmeasured, so a line may exceed ROOM and the box widens to it.
    if (empty || fetxlength(longer) <= room) {
      line = longer;
      empty = false;
    } else {
      out.push_back(line);
      line = lead + word;
    }
  }
  out.push_back(line);
  return out;
}
}  // namespace

void fereporthandling() {
  // fechybnebox sets this timeout for warnings; cleared, it does not run on into this dialog.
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
    // The three buttons are addressed as first, first + 1 and first + 2, so no other check box may
    // be made between them.
    if (i == 1) first = cross.CrwLastMade;
  }
  // Continue starts switched on, so a plain Ok changes no flag.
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
  // Texts wider than the window allows go on in further lines, under the first word of the
  // message (after "Error - " and the like).
  const float room = std::max(60.f, worksp.XLenBasWin - 20.f);
  const std::size_t dash = line1.find("- ");
  const std::size_t indent = dash == std::string_view::npos ? 0 : dash + 2;
  std::vector<std::string> lines = fitlines(line1, indent, room);
  if (len2 > 0) {
    // The second text hangs under its own first word, not under the heading of the first text.
    const std::vector<std::string> more = fitlines(line2, line2.find_first_not_of(' '), room);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  float w = 0.f;
  for (const std::string& l : lines) w = std::max(w, fetxlength(l));
  if (kind == 4) w = std::max(w, fetxlength(EscText));
  w += 10.f;
  // Two lines of kind 4 give 25 + 8 + 16 = 49, and the countdown below adds 6, so 55.
  float h = 25.f + 8.f * static_cast<float>(lines.size() - 1) + (kind == 4 ? 16.f : 0.f);
  if (kind == 3 || kind == 4) {
    h += 6.f;
    // Reading time grows with the length of both texts: 40 characters give 7.5, rounded to 8
    // seconds, and 10 characters give 2, raised to the minimum of 5.
    const int seconds = std::max(5, static_cast<int>(std::lround(30. * (len1 + len2) / 160.)));
    grc.EventTimeOut = 1000 * seconds;
    w = std::max(w, 45.f * grc.CharWidth + 5.f);
  }
  int id = nextquestid();
  fequestabscreate(id, x, y, w, h, " ", 0, colors.ColorLightGray, -1, 0);
  float yl = h - 5.f;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) yl -= 8.f;
    fequestabslabelmake(id, 5.f, yl, lines[i], "L");
  }
  if (kind == 4) {
    yl -= 8.f;
    fequestabslinemake(id, yl);
    fequestabslabelmake(id, w * .5f, yl - 8.f, EscText, "C");
  }
  // feflowchartevent may have left another pointer shape outside the progress window.
  if (event.EventLive) femouseshape(0);
  int ich = 0;
  for (int flag = 0;; flag = 1) {
    fequestevent(id, flag, ich);
    if (event.CheckType == kEventKey && event.CheckNumber == 13) {
      // Escape on kind 4 leads to the handling dialog, and the box closes whatever is chosen
      // there.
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

// Replaces whatever box the hook held; calling it again changes nothing.
void installfechybnebox() { messagehooks.box = fechybnebox; }

}  // namespace vorn
