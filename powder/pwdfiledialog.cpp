#include "powder/pwdfiledialog.h"

#include <string>

#include "platform/blocks/but.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/structurenames.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/quest.h"

namespace vorn {

float pwdfilenamerow(int id, int& namewindow, int& browse) {
  const float xe = 5.f + fetxlengthunder("File %name") + 5.f;
  fequestedwmake(id, 5.f, 1, xe, 1, "File %name", "L", 200.f, defsize.EdwYd, 0);
  namewindow = edw.EdwLastMade;
  fequestbuttonmake(id, xe + 210.f, 1, fetxlengthunder("%Browse") + 10.f, defsize.ButYd, "%Browse");
  browse = but.ButtonLastMade;
  fequestbuttonopen(browse, 1);
  return xe;
}

int pwdfiledialogloop(int id, int namewindow, int browse, const int* radio, int nformats,
                      const char* const* extension, const char* base, int& format) {
  bool browsed = false;
  int ich = 0, flag = 0;
  for (;;) {
    fequestevent(id, flag, ich);
    flag = 1;
    if (event.CheckType == kCheckEnded) break;
    const int type = event.CheckType, number = event.CheckNumber;
    if (type == kEventButton && but.ButtonFr + number - 1 == quest.OkButton) {
      const std::string name(usedpart(edwstringquest(namewindow)));
      if (!name.empty() && existfile(name)) {
        // Accepted: the Ok press goes back to the loop, which ends the dialog.
        quest.QuestCheck(id) = 0;
        continue;
      }
      std::string shown;
      fecutname(name, shown, 40, 1);
      fechybne(-1.f, -1.f, "the file \"" + shown + "\" doesn't exist", "try again", 0, 2);
      fequestbuttonoff(number);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
      continue;
    }
    // The other check points are handled here: the loop must not take them again.
    event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    if (type == kEventButton && number == browse) {
      std::string picked = tofield(edwstringquest(namewindow), 256);
      int fich = 0;
      fefilemanager("Select reflection file", picked, std::string("*") + extension[format - 1], 0, 1, fich);
      if (fich == 0 && idel(picked) > 0) {
        fequeststringedwopen(namewindow, usedpart(picked));
        browsed = true;
      }
      fequestbuttonoff(browse);
      continue;
    }
    if (type == kEventCheckBox) {
      int f = 1;
      while (f <= nformats && radio[f - 1] != number) ++f;
      if (f <= nformats) {
        format = f;
        if (!browsed) fequeststringedwopen(namewindow, std::string(base) + extension[f - 1]);
        continue;
      }
    }
    nebylosetren();
  }
  return ich;
}

}  // namespace vorn
