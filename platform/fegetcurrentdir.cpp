#include "platform/fegetcurrentdir.h"

#include "platform/baskeys.h"
#include "platform/fieldtext.h"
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
