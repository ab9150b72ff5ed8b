#include "platform/files/deleteallfiles.h"

#include <string>
#include <vector>

#include "platform/dll/dlldirlist.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/structurenames.h"
#include "platform/files/wholefiles.h"

namespace vorn {

void deleteallfiles(std::string_view pattern) {
  std::string pat(usedpart(pattern).substr(0, 128));
  std::string dir, mask;
  extractdirectory(pat, dir);
  extractfilename(pat, mask);
  if (dir.empty() || dir[0] == '.') {
    mask = pat;
    dir.clear();
  }
  mala(mask);
  // The directory is listed where it is; the current directory never changes.
  std::string where = dir.empty() ? std::string(".") : dir;
  int n = DllDirCount(where, 'F');
  std::vector<std::string> names(static_cast<std::size_t>(n > 0 ? n : 0));
  n = DllDirList(where, 'F', names.data(), n);
  for (int i = 0; i < n; ++i) {
    std::string lower = names[static_cast<std::size_t>(i)];
    mala(lower);
    if (eqwild(lower, mask)) deletefile(dir + names[static_cast<std::size_t>(i)]);
  }
}

}  // namespace vorn
