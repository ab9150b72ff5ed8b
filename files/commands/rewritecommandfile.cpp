/*
 * Writes the lines to a side copy on a free unit and moves it over the target by a rename,
 * removing the copy and reporting the target's name when a step after the opening fails.
 */
#include "files/commands/rewritecommandfile.h"

#include <filesystem>

#include "platform/blocks/units.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/files/wholefiles.h"
#include "platform/messages/messages.h"

namespace vorn {

bool rewritecommandfile(const std::string& target, const std::string& copy, const std::vector<std::string>& lines) {
  const int u = nextlogicnumber();
  if (u < 0) return false;
  openfile(u, copy, "formatted", "unknown");
  if (units.ErrFlag != 0) return false;
  bool ok = true;
  for (const std::string& l : lines) ok = ok && unitwriterecord(u, l) == UnitOk;
  // The close is tried even after a failed write, and its own failure counts too; the rename is
  // reached only when both went well.
  ok = unitclose(u) == UnitOk && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(copy, target, ec);
  if (!ok || ec) {
    deletefile(copy);
    fechybne(-1.f, -1.f, "the file \"" + target + "\" could not be rewritten", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

}  // namespace vorn
