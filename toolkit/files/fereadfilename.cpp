/*
 * Asks for a file name in a one-line dialog and writes it into name when the dialog ends with Ok.
 * The loop lives on fequestevent: Browse hands the field's text to fefilemanager and puts the pick
 * back, and other events go to nebylosetren. The size of name on entry is the limit for the
 * answer, so callers pass a string as long as the room they have.
 */
#include "toolkit/files/fereadfilename.h"

#include <algorithm>
#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/messages/batchrecords.h"
#include "platform/blocks/but.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/messages/messages.h"
#include "toolkit/files/fefilemanager.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"

namespace vorn {

void fereadfilename(std::string& name, std::string_view title, std::string_view filter, int& ich) {
  if (!baskeys.GraphicsOn && batchaskedagain(title)) {
    batchnote(std::string(usedpart(title)) + ": cancelled in batch mode, asked again without a new record");
    ich = 1;
    return;
  }
  const float w = std::max(10.f + fetxlength(title), 180.f);
  int id = nextquestid();
  fequestcreate(id, -1.f, -1.f, w, 0, 1, title, 0, colors.ColorLightGray, 0, 0);
  const float xe = 8.f + fetxlength("XXXXXXXXX");
  // With w = 180 the field ends at 135 and the button covers 140 to 175, which leaves 5 on each
  // side of it.
  fequestedwmake(id, 5.f, 1, xe, 1, "%File Name", "L", w - 45.f - xe, defsize.EdwYd, 0);
  const int field = edw.EdwLastMade;
  fequestbuttonmake(id, w - 40.f, 1, 35.f, defsize.ButYd, "%Browse");
  const int browse = but.ButtonLastMade;
  fequeststringedwopen(field, usedpart(name));
  fequestbuttonopen(browse, 1);
  fequestevent(id, 0, ich);
  for (;;) {
    if (event.CheckType == kCheckEnded) {
      // A name longer than the caller keeps is refused whole, as Esc: never a shorter name.
      if (ich == 0 && usedpart(edwstringquest(field)).size() > name.size()) {
        fechybne(-1.f, -1.f, "the file name \"" + std::string(usedpart(edwstringquest(field))) + "\"",
                 "is longer than " + std::to_string(name.size()) + " characters", 0, 2);
        ich = 1;
      }
      break;
    }
    if (event.CheckType == kEventButton && event.CheckNumber == browse) {
      // At least 256 characters, so that a long path comes back from the file manager into the
      // field and is judged at Ok instead of being cut to the size of name.
      std::string chosen = tofield(edwstringquest(field), static_cast<int>(std::max<std::size_t>(name.size(), 256)));
      int fich = 0;
      fefilemanager(title, chosen, filter, 0, 1, fich);
      if (fich == 0) fequeststringedwopen(field, usedpart(chosen));
      fequestbuttonoff(browse);
      event.EventType = event.EventNumber = event.EventNumberAbs = 0;
    } else {
      nebylosetren();
    }
    fequestevent(id, 1, ich);
  }
  // The field has to be read before fequestremove takes the dialog away.
  if (ich == 0) name = tofield(usedpart(edwstringquest(field)), static_cast<int>(name.size()));
  fequestremove(id);
}

}  // namespace vorn
