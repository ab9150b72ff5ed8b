/*
 * Holds the structure's name and derives its trimmed base from it.
 */
#include "platform/blocks/file.h"

namespace vorn {

File file;

void resetfile() { file = File{}; }

std::string structurebase() {
  // A negative length would become a huge count in the cast.
  const int n = file.StructureNameLen < 0 ? 0 : file.StructureNameLen;
  std::string base = file.StructureName.substr(0, static_cast<std::size_t>(n));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base;
}

}  // namespace vorn
