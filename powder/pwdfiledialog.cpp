/*
 * Builds the file-name row shared by the powder import dialogs and runs their event loop. The
 * caller makes the dialog, the row and the format boxes, then hands their numbers to the loop,
 * which keeps the proposed name in step with the chosen format until the dialog ends.
 */
#include "powder/pwdfiledialog.h"

#include <string>

#include "platform/blocks/but.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/structurenames.h"
#include "toolkit/files/fequestfile.h"
#include "toolkit/draw/feoutstunder.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/eventdone.h"
#include "toolkit/dialogs/fequestloop.h"

namespace vorn {

float pwdfilenamerow(int id, int& namewindow, int& browse) {
  // The label's width sets the edge, so the caller can align further edit windows with the
  // returned value.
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
  // Once a file has been picked with Browse, a later change of format no longer overwrites its
  // name.
  bool browsed = false;
  return fequestloop(id, [&](int type, int number) {
    if (fequestokpressed(type, number)) {
      fequestokfile(id, number, namewindow,
                    [](const std::string& name) { fechybne(-1.f, -1.f, missingfile(name), "try again", 0, 2); });
      return;
    }
    // The other check points are handled here: the loop must not take them again.
    eventdone();
    if (type == kEventButton && number == browse) {
      if (fequestfilebrowse(namewindow, "Select reflection file", std::string("*") + extension[format - 1]))
        browsed = true;
      fequestbuttonoff(browse);
      return;
    }
    if (type == kEventCheckBox) {
      // The box's position gives the format: a hit on radio[2] makes f = 3 and takes extension[2].
      // Without a hit f ends at nformats + 1 and the event goes on to nebylosetren.
      int f = 1;
      while (f <= nformats && radio[f - 1] != number) ++f;
      if (f <= nformats) {
        format = f;
        if (!browsed) fequeststringedwopen(namewindow, std::string(base) + extension[f - 1]);
        return;
      }
    }
    nebylosetren();
  });
}

}  // namespace vorn
