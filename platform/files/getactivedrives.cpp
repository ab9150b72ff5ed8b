/*
 * Turns a drive bit mask into names, lowest bit first: mask 5 gives "A:" and "C:".
 */
#include "platform/files/getactivedrives.h"

#include "platform/blocks/baskeys.h"
#include "platform/dll/dlllogicaldrives.h"

namespace vorn {

void getactivedrives(std::string* names, int& n) {
  n = 0;
  const int mask = DllGetLogicalDrives();
  for (int k = 0; k < MaxDrives; ++k)
    if (mask & (1 << k)) names[n++] = std::string(1, static_cast<char>(65 + k)) + ":";
  // So n is at least 1 on return.
  if (n == 0) names[n++] = std::string(1, baskeys.DirSeparator);
}

}  // namespace vorn
