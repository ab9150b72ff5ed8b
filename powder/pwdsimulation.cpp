/*
 * Toggles between the user's structure and a scratch one named "tmpsim". Switching on remembers
 * the structure name, writes the scratch structure and sets the simulation key in its refinement
 * commands; switching off puts the name back. The remembered name lives in savedname from one call
 * to the next, so the two directions have to alternate, which control.PowderSimulation decides.
 */
#include "powder/pwdsimulation.h"

#include <string>

#include "crystal/model/phaseswitch.h"
#include "files/m40/iom40.h"
#include "files/m50/iom50.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/control.h"
#include "platform/files/deleteallfiles.h"
#include "platform/session/deletepomfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"
#include "refine/commands/nactirefine.h"
#include "refine/commands/opencommandsrefine.h"

namespace vorn {

namespace {

std::string savedname;

}  // namespace

void pwdsimulation() {
  deletepomfiles();
  units.ErrFlag = 0;
  if (control.PowderSimulation == 0) {
    // What an earlier simulation left; switching off keeps it until the next switch on.
    deleteallfiles("tmpsim.*");
    savedname = tofield(file.StructureName, 80);
    const int powderdata = baskeys.PowderData;
    file.StructureName = tofield("tmpsim", 80);
    // The length of "tmpsim"; name and length have to change together.
    file.StructureNameLen = 6;
    baskeys.PowderData = 1;
    iom50(1, 0);
    if (units.ErrFlag == 0) {
      setbasicm41();
      restorephase(metrics.KPhaseBasic);
      iom40(1, 0);
    }
    if (units.ErrFlag != 0) {
      // The scratch structure could not be made: the switch stays off on the structure.
      deleteallfiles("tmpsim.*");
      // Name, length and data kind all go back before the return, which skips the toggle at the
      // end.
      file.StructureName = savedname;
      file.StructureNameLen = static_cast<int>(usedpart(savedname).size());
      baskeys.PowderData = powderdata;
      savedname.clear();
      return;
    }
    opencommandsrefine();
    if (units.ErrFlag == 0) {
      nactic.KeyValue(RefSimul).i = 1;
      rewritecommandsrefine(1);
    }
    // A failure to set the key does not undo the switch: the scratch structure exists by now.
    units.ErrFlag = 0;
    iom50(1, 0);
  } else {
    file.StructureName = tofield(savedname, 80);
    file.StructureNameLen = static_cast<int>(usedpart(file.StructureName).size());
    savedname.clear();
  }
  control.PowderSimulation = control.PowderSimulation == 0 ? 1 : 0;
}

}  // namespace vorn
