#include "platform/files/existfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

bool existfile(std::string_view name) {
  std::string n(usedpart(name));
  if (n.empty()) return false;
  // An extension without a base name, as when no structure is open.
  if (n[0] == '.' && (n.size() < 2 || (n[1] != '/' && n[1] != '.'))) return false;
  struct stat st;
  if (n.find('\0') != std::string::npos) {
    units.ErrFlag = 1;
    return false;
  }
  if (stat(n.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) units.ErrFlag = 1;
    return false;
  }
  // An empty file counts as missing; it is kept, it may be the user's.
  return fefilesize(n) != 0;
}

int fefilesize(std::string_view name) {
  std::string n(usedpart(name));
  if (n.empty() || n.find('\0') != std::string::npos) return -1;
  // A file open on a unit has the size of what the unit wrote.
  if (const int unit = unitofname(n); unit > 0) {
    const long long size = unitsize(unit);
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
  }
  struct stat st;
  if (stat(n.c_str(), &st) != 0) return -1;
  return st.st_size > INT_MAX ? INT_MAX : static_cast<int>(st.st_size);
}

}  // namespace vorn
