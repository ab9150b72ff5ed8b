/*
 * Builds the new file under a temporary name beside the target and renames it at the end, so the
 * target keeps its old content until the rename.
 */
#include "main/copyinto.h"

#include <filesystem>
#include <system_error>

#include "platform/files/fecopyfile.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"

namespace vorn {

bool renameintoplace(const std::string& tmp, const std::string& target, bool ok) {
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, target, ec);
  // Serves both a false ok and a failed rename; remove then reuses ec, which is not read again.
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    fechybne(-1.f, -1.f, "the file \"" + target + "\" could not be written", "", 0, 2);
    units.ErrFlag = 1;
    return false;
  }
  return true;
}

bool copyinto(const std::string& source, const std::string& target) {
  const std::string tmp = target + ".tmp";
  fecopyfile(source, tmp);
  std::error_code ec;
  return renameintoplace(tmp, target, std::filesystem::exists(tmp, ec));
}

}  // namespace vorn
