#include "platform/session/deletepomfiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/dll/dlldirlist.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/structurenames.h"
#include "platform/blocks/units.h"
#include "platform/session/usagerecord.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

// Deletes the work files of the base name's directory, read once: the base name followed by
// ".l00" ... ".l99", and the files (links followed) whose name is the base name followed by
// any text and ".tmp", ignoring case. The base name is taken literally: a "*" or "?" in it
// matches only itself. A name the directory does not hold has no file and no unit to close.
void deleteworkfiles(const std::string& base) {
  std::string dir, stem;
  extractdirectory(base, dir);
  extractfilename(base, stem);
  std::string lowstem = stem;
  mala(lowstem);
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  for (const std::string& n : dirnames(dir)) {
    if (n.size() == stem.size() + 4 && n.compare(0, stem.size(), stem) == 0 &&
        n.compare(stem.size(), 2, ".l") == 0 && digit(n[n.size() - 2]) && digit(n[n.size() - 1])) {
      deletefile(dir + n);
      continue;
    }
    std::string lower = n;
    mala(lower);
    if (lower.size() < lowstem.size() + 4 || lower.compare(0, lowstem.size(), lowstem) != 0 ||
        lower.compare(lower.size() - 4, 4, ".tmp") != 0)
      continue;
    struct stat st;
    if (stat((dir + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) deletefile(dir + n);
  }
}

}  // namespace

void deletepomfiles() {
  const std::string base = structurebase();
  // Without a structure there are no work files: an empty base name would take every
  // ".tmp" file of the directory.
  if (!base.empty()) {
    deleteworkfiles(base);
    changeusdfile(base, "closed", "*");
  }
  deletefile(units.M40CopyName);
  deletefile(units.M41CopyName);
  deletefile(units.M50CopyName);
}

}  // namespace vorn
