#include "platform/files/fegetcurrentdir.h"

#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/kit/kit.h"

namespace vorn {

void fedirname(std::string& dir) { iosdirname(dir); }

void fegetcurrentdir() {
  std::string dir;
  fedirname(dir);
  dir = std::string(usedpart(dir));
  if (dir.empty() || dir.back() != baskeys.DirSeparator) dir += baskeys.DirSeparator;
  baskeys.CurrentDir = tofield(dir, 256);
}

}  // namespace vorn
