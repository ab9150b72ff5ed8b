/*
 * Asks for one real number, in a small modal dialog when graphics are on and through command
 * records otherwise. The console branch prints the texts with the current value, then takes a
 * record that matches the label or title, or waits for Enter. The dialog branch builds its row,
 * handles events until the dialog ends and reads the edit box back only after Ok, so Escape leaves
 * the caller's value alone.
 */
#include "toolkit/questions/fegetilevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/colors.h"
#include "platform/messages/console.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/dialogs/fequestlabel.h"

namespace vorn {

void fegetilevel(std::string_view title, std::string_view label, std::string_view after,
                 std::string_view line2, float& value, int& ich) {
  const bool second = !usedpart(line2).empty();
  if (!baskeys.GraphicsOn) {
    consolewrite(" " + std::string(usedpart(title)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", value);
    std::string number = buf;
    realtofreeform(number);
    consolewrite(" " + std::string(usedpart(label)) + " " + std::string(usedpart(number)) + " " +
                 std::string(usedpart(after)));
    if (second) consolewrite(" " + std::string(usedpart(line2)));
    // A record "LABEL = value" (or the title) sets the level; without one it stays.
    std::string record, name, typed;
    // The tests must run in this order, since batchassignment fills the name that the label
    // matches then read. A record that fails them is not taken here.
    if (batchnextrecord(record) && batchassignment(record, name, typed) &&
        (batchlabelmatches(name, usedpart(label)) || batchlabelmatches(name, usedpart(title)))) {
      batchtakerecord();
      char* end = nullptr;
      const float v = std::strtof(typed.c_str(), &end);
      // The whole text must be a finite number: "1.5" passes, "1.5x" stops early, "inf" parses but
      // fails isfinite. A rejected record is used up all the same and value stays as it was.
      if (end != typed.c_str() && *end == '\0' && std::isfinite(v)) {
        value = v;
        batchnote(std::string(usedpart(title)) + ": " + std::string(usedpart(label)) + " = " + typed);
      } else {
        batchwarning(record, "matches nothing open",
                     "its value does not fit \"" + std::string(usedpart(label)) + "\" of \"" +
                         std::string(usedpart(title)) + "\"");
      }
      ich = 0;
      return;
    }
    cekejnaenter();
    ich = 0;
    return;
  }
  // The box starts at lw and is 20 wide, AFTER follows at lw + 22, and the 27 in the width leaves
  // 5 units to its right.
  const float lw = fetxlength(label) + 7.f;
  const float w = std::max({lw + fetxlength(after) + 27.f, fetxlength(title) + 10.f, fetxlength(line2) + 10.f});
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, w, 0, second ? 2 : 1, title, 0, colors.ColorLightGray, 0, 0);
  fequestedwmake(id, 5.f, 1, lw, 1, label, "L", 20.f, defsize.EdwYd, 0);
  // Read at once, because the number belongs to the edit box made last.
  const int iedw = edw.EdwLastMade;
  fequestrealedwopen(iedw, value, false, false);
  fequestlabelmake(id, lw + 22.f, 1, after, "L");
  if (second) fequestlabelmake(id, 5.f, 2, line2, "L");
  for (;;) {
    fequestevent(id, 0, ich);
    if (event.CheckType == kCheckEnded) break;
    nebylosetren();
  }
  if (ich == 0) fequestrealfromedw(iedw, value);
  fequestremove(id);
}

}  // namespace vorn
