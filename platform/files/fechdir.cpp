#include "platform/files/fechdir.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/kit/kit.h"
#include "platform/dll/pointer.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

int fechdir(std::string_view dir) {
  std::string d(usedpart(dir));
  if (d.empty()) return 0;
  femouseshape(3);
  infoerror(1);
  iosdirchange(d);
  femouseshape(0);
  if (infoerror(1) != 0) return 1;
  // A plain existence test: an empty file of the user must not be touched.
  for (int i = 0; i <= 50; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "xy%02d", i);
    if (access(name, F_OK) == 0) continue;
    if (units.ErrFlag != 0) return -1;
    int unit = nextlogicnumber();
    if (unit < 0 || unitopen(unit, name, UnitForm::Formatted, "new") != UnitOk) return -1;
    bool ok = unitwriterecord(unit, "test of writing") == UnitOk;
    ok = unitclose(unit, true) == UnitOk && ok;
    return ok ? 0 : -1;
  }
  return -1;
}

}  // namespace vorn
