#include "powder/pwdsimulation.h"

#include <string>

#include "crystal/phaseswitch.h"
#include "files/iom40.h"
#include "files/iom50.h"
#include "files/setbasic.h"
#include "platform/baskeys.h"
#include "platform/control.h"
#include "platform/deleteallfiles.h"
#include "platform/deletepomfiles.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/metrics.h"
#include "platform/nactic.h"
#include "platform/units.h"
#include "refine/nactirefine.h"
#include "refine/opencommandsrefine.h"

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
