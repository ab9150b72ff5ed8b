#include "editm40/records/onestepback.h"

#include <cstdio>

#include "editm40/editm40.h"
#include "files/m40/iom40.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"

namespace vorn {

std::string stepfilename(int k) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", k);
  return structurebase() + ".l" + digits;
}

void onestepback() {
  // At step 0 the start copy of a run of the editor, which commands do not write.
  const bool step = zakl.NUndo > 0 || !zakl.StartCopy.empty();
  if (step) {
    openfile(units.M40Unit, zakl.NUndo > 0 ? stepfilename(zakl.NUndo - 1) : zakl.StartCopy, "formatted", "old");
    if (units.ErrFlag != 0) return;
  }
  iom40only(0, 0);
  // Closed after a failed read too, so that the next reader does not take the step file.
  if (step && unitopened(units.M40Unit)) unitclose(units.M40Unit);
}

}  // namespace vorn
