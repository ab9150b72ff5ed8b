#include "platform/deletepomfiles.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dll/dlldirlist.h"
#include "platform/fieldtext.h"
#include "platform/file.h"
#include "platform/fixedstrings.h"
#include "platform/structurenames.h"
#include "platform/units.h"
#include "platform/usagerecord.h"
#include "platform/wholefiles.h"

namespace vorn {

namespace {

// Deletes the files of the base name's directory whose name is the base name followed by any
// text and ".tmp", ignoring case. The base name is taken literally: a "*" or "?" in it
// matches only itself.
void deletetmpfiles(const std::string& base) {
  std::string dir, stem;
  extractdirectory(base, dir);
  extractfilename(base, stem);
  mala(stem);
  std::string where = dir.empty() ? std::string(".") : dir;
  int n = DllDirCount(where, 'F');
  std::vector<std::string> names(static_cast<std::size_t>(n > 0 ? n : 0));
  n = DllDirList(where, 'F', names.data(), n);
  for (int i = 0; i < n; ++i) {
    std::string lower = names[static_cast<std::size_t>(i)];
    mala(lower);
    if (lower.size() >= stem.size() + 4 && lower.compare(0, stem.size(), stem) == 0 &&
        lower.compare(lower.size() - 4, 4, ".tmp") == 0)
      deletefile(dir + names[static_cast<std::size_t>(i)]);
  }
}

}  // namespace

void deletepomfiles() {
  int len = std::min<int>(file.StructureNameLen, static_cast<int>(file.StructureName.size()));
  std::string base = len > 0 ? std::string(usedpart(file.StructureName.substr(0, len))) : "";
  // Without a structure there are no work files: an empty base name would take every
  // ".tmp" file of the directory.
  if (!base.empty()) {
    char ext[8];
    for (int k = 0; k <= 99; ++k) {
      std::snprintf(ext, sizeof ext, ".l%02d", k);
      deletefile(base + ext);
    }
    deletetmpfiles(base);
    changeusdfile(base, "closed", "*");
  }
  deletefile(units.M40CopyName);
  deletefile(units.M41CopyName);
  deletefile(units.M50CopyName);
}

}  // namespace vorn
