/*
 * Settles the structure parameters in one of three ways: a zero-length .m40 is reported and kept,
 * an absent one gives way to defaults, and an existing one is read only when it or, for powder
 * data, .m41 differs from its snapshot. The result tells the caller whether the names dialog is
 * needed.
 */
#include "files/reset/m40reset.h"

#include <string>

#include "files/m40/iom40.h"
#include "files/m50/setbasic.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/units.h"
#include "platform/files/existfile.h"
#include "platform/messages/messages.h"
#include "platform/files/wholefiles.h"

namespace vorn {

bool m40resetread() {
  const std::string base = structurebase();
  // An empty .m40 counts as missing, but it is the user's: named, kept and not written over.
  if (units.ExistM(1) == 0 && fefilesize(base + ".m40") == 0) {
    setbasicm40(1);
    setbasicm41();
    fechybne(-1.f, -1.f, "the file \"" + base + ".m40\"", "is empty", 0, 2);
    units.ReadErrM40 = 1;
    return false;
  }
  if (units.ExistM(1) == 0) {
    setbasicm40(1);
    setbasicm41();
    if (units.ExistM(3) == 0) return false;
    units.ErrFlag = 0;
    if (units.ExistM(2) == 0)
      iom40(1, 0);
    else
      iom40only(1, 0);
    units.ExistM(1) = 1;
    units.ExistM(2) = baskeys.PowderData;
    units.ReadErrM40 = units.ReadErrM41 = 0;
    return false;
  }
  const std::string m40 = base + ".m40", m41 = base + ".m41";
  const std::string snap40(usedpart(units.M40CopyName)), snap41(usedpart(units.M41CopyName));
  const bool powder = baskeys.PowderData != 0;
  if (!filediff(m40, snap40) && !(powder && filediff(m41, snap41))) return false;
  units.ReadErrM40 = units.ReadErrM41 = 0;
  units.ErrFlag = 0;
  iom40(0, 0);
  const int result = units.ErrFlag;
  // Flag 2 is charged to .m41, other failures to .m40; -1 only means names that are not unique, so
  // it marks no error.
  if (result == 2)
    units.ReadErrM41 = 1;
  else if (result != 0 && result != -1)
    units.ReadErrM40 = 1;
  // Renewed after a failed read too, so unchanged contents are not read again.
  copyfile(m40, snap40);
  if (powder) copyfile(m41, snap41);
  return result == -1;
}

}  // namespace vorn
