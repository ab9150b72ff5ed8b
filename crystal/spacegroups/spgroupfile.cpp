/*
 * Reads the space-group table one record at a time. spgroupopen returns a unit placed at the first
 * data record, spgroupnext reads on from there, and spgrouprewind goes back for another pass; both
 * positioning routines skip one leading line that starts with '#'.
 */
#include "crystal/spacegroups/spgroupfile.h"

#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/blocks/worksp.h"

namespace vorn {

std::string spgroupfilename() {
  // Trailing blanks are cut but no separator is added, so InstallDir must end in one.
  return worksp.InstallDir.substr(0, idel(worksp.InstallDir)) + "source/data/spgroup.dat";
}

void spgrouprewind(int unit) {
  unitrewind(unit);
  std::string first;
  if (unitreadrecord(unit, first) == UnitOk && first.starts_with('#')) return;
  unitrewind(unit);
}

int spgroupopen() {
  const int unit = nextlogicnumber();
  if (unit < 0) {
    fechybne(-1.f, -1.f, "no free unit for the space-group table", "", 0, 2);
    units.ErrFlag = 1;
    return -1;
  }
  openfile(unit, spgroupfilename(), "formatted", "old");
  if (units.ErrFlag != 0) return -1;
  std::string first;
  if (unitreadrecord(unit, first) != UnitOk) {
    // An empty table: the read-error box shows the end of the file.
    fereaderror(unit);
    units.ErrFlag = 1;
    return -1;
  }
  // Without the '#' this record is data, so it is made readable again.
  if (!first.starts_with('#')) unitrewind(unit);
  return unit;
}

int spgroupnext(int unit, SpGroupRecord& rec) {
  const int rc = unitread(unit, "(3i3,1x,a8,1x,a40,3(1x,a20))",
                          {rec.number, rec.pointgroup, rec.nelements, recstr(rec.symbol, 8),
                           recstr(rec.generators, 40), recstr(rec.standard, 20),
                           recstr(rec.fullsymbol, 20), recstr(rec.shortsymbol, 20)});
  // Gives 0 for a record, -1 at the end and 1 after a reported read error.
  if (rc == RecOk) return 0;
  if (rc == RecEnd) return -1;
  fereaderror(unit);
  return 1;
}

}  // namespace vorn
