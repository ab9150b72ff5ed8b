/*
 * Asks for the name of a structure to be written and gives the tools the steps that follow. The
 * dialog only settles the name and the twinning choice. newbasicdata then writes the basic data
 * under that name, holding a NameSwitch so that the global structure name points at the new files
 * just while iom50 works. setcommandkeyword stands apart and changes values in the keyword block
 * nactic.
 */
#include "main/outputstructure.h"

#include "files/m50/iom50.h"
#include "main/copyinto.h"
#include "main/question.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/edw.h"
#include "platform/blocks/event.h"
#include "platform/files/existfile.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestevent.h"
#include "toolkit/quest.h"

namespace vorn {

void setcommandkeyword(const char* name, bool real, float value) {
  // The search does not stop at a match, so a keyword present twice is set in both slots; an
  // unknown name changes nothing.
  for (int k = 1; k <= nactic.NKeys && k <= MaxKeySlots; ++k)
    if (usedpart(nactic.KeyName(k)) == name) {
      // The integer branch drops the fraction toward zero: 2.9 is stored as 2, -2.9 as -2.
      if (real) nactic.KeyValue(k).r = value;
      else nactic.KeyValue(k).i = static_cast<int>(value);
    }
}

bool newbasicdata(const std::string& base, const std::string& name) {
  // A base without .l51 is no failure; a copy that fails returns before the structure name is
  // touched.
  if (existfile(base + ".l51") && !copyinto(base + ".l51", name + ".l51")) return false;
  // Lives to the end of the function, so both iom50 calls run under the new name and each return
  // after it restores the old one.
  NameSwitch sw(name);
  iom50(1, 0);
  if (units.ErrFlag == 0) iom50(0, 0);
  return units.ErrFlag == 0;
}

// The old name and length are saved in the initialisers, before the body overwrites them.
NameSwitch::NameSwitch(const std::string& to) : name(file.StructureName), len(file.StructureNameLen) {
  file.StructureName = tofield(to, 80);
  file.StructureNameLen = static_cast<int>(to.size());
}

// Name and length go back together, also on an early return; nested switches unwind in reverse
// order.
NameSwitch::~NameSwitch() {
  file.StructureName = name;
  file.StructureNameLen = len;
}

bool outputstructuredialog(std::string& name, float width, bool offertwin, bool& twinned) {
  // Each pass builds a new dialog. After a No to the rewrite question, name and twinned keep the
  // refused entries as the new starting values, so a later Esc returns false with them already
  // changed.
  for (;;) {
    const int id = nextquestid();
    fequestcreate(id, -1.f, -1.f, width, 0, offertwin ? 2 : 1, "Specify the ouput structure", 1,
                  colors.ColorLightGray, 0, 0);
    // Left edge of the edit field: margin, label, gap. A label 40 wide gives 55, and with width
    // 200 the field takes 200 - 55 - 5 = 140.
    const float xe = 5.f + fetxlength("Name of structure") + 10.f;
    fequestedwmake(id, 5.f, 1, xe, 1, "Name of %structure", "L", width - xe - 5.f, defsize.EdwYd, 0);
    const int e = edw.EdwLastMade;
    fequeststringedwopen(e, name);
    int box = 0;
    if (offertwin) {
      fequestcrwmake(id, 5.f, 2, xe, 2, "Make as %twinned structure", "L", defsize.CrwXd, defsize.CrwYd, 0, 0);
      box = cross.CrwLastMade;
      fequestcrwopen(box, twinned);
    }
    int ich = 0, slot = id;
    for (int flag = 0;; flag = 1) {
      fequestevent(slot, flag, ich);
      if (event.CheckType == kCheckEnded) break;
      if (event.CheckType == kEventButton && event.CheckNumberAbs == quest.OkButton) {
        if (!usedpart(edwstringquest(e)).empty()) {
          // A name was given, so OK is let through; the loop is left when fequestevent reports
          // kCheckEnded.
          quest.QuestCheck(slot) = 0;
          continue;
        }
        fechybne(-1.f, -1.f, "you must define the name of structure", "", 0, 2);
        febuttonoff(quest.OkButton);
        // The refused OK is wiped from the event block so that the next round does not start with
        // it.
        event.EventType = event.EventNumber = event.EventNumberAbs = 0;
        continue;
      }
      nebylosetren();
    }
    // The fields must be read before fequestremove takes the dialog away.
    if (ich == 0) {
      name = std::string(usedpart(edwstringquest(e)));
      if (box > 0) twinned = crwlogicquest(box);
    }
    fequestremove(id);
    if (ich != 0) return false;
    if (!structureexists(name)) return true;
    if (askyesno({}, "The structure \"" + name + "\" already exists, rewrite it?", false)) return true;
  }
}

}  // namespace vorn
