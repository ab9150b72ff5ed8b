/*
 * Refreshes the existence flags of the structure's nine files on each call, then rereads the data
 * and clears the error state only when m50resetcheck() returns false.
 */
#include "main/framereset.h"

#include <string>

#include "files/m50reset.h"
#include "platform/existfile.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/units.h"
#include "toolkit/listing.h"

namespace vorn {

void framereset() {
  const std::string base(usedpart(file.StructureName.substr(0, file.StructureNameLen)));
  // An empty structure name sets each flag to 0 without a disk lookup.
  for (int i = 1; i <= 9; ++i)
    units.ExistM(i) = file.StructureNameLen > 0 && existfile(base + std::string(usedpart(units.ExtM(i)))) ? 1 : 0;
  if (m50resetcheck()) return;
  m50resetread();
  units.ErrFlag = 0;
  units.IgnoreErrors = false;
  units.IgnoreWarnings = false;
  rewritetitle(" ");
}

}  // namespace vorn
