/*
 * Refuses a structure, or brings its basic data up to date from .m50 or from defaults. The check
 * must run first, since it signals refusal through the blanked structure name.
 */
#include "files/reset/m50reset.h"

#include <string>

#include "files/m50/iom50.h"
#include "files/m50/setbasic.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

bool m50resetcheck() {
  if (units.ExistM(3) == 0) return false;
  crltestvorn2006();
  return file.StructureNameLen < 1;
}

void m50resetread() {
  if (units.ExistM(3) == 0) {
    title.StructureTitle = std::string(80, ' ');
    title.BlockTitle = std::string(80, ' ');
    setbasicm50();
    return;
  }
  const std::string own = structurebase() + ".m50";
  const std::string snapshot(usedpart(units.M50CopyName));
  if (!filediff(own, snapshot)) return;
  units.ErrFlag = 0;
  iom50(0, 0);
  units.ReadErrM50 = units.ErrFlag != 0 ? 1 : 0;
  // Done even when the read failed: the same contents are then not tried again at the next reset.
  copyfile(own, snapshot);
}

}  // namespace vorn
