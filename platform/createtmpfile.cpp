#include "platform/createtmpfile.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/fieldtext.h"
#include "platform/worksp.h"

namespace vorn {

namespace {
bool taken(const std::string& name) {
  struct stat st;
  return lstat(name.c_str(), &st) == 0;
}
}  // namespace

void createtmpfile(std::string& name, int& len, int bmp) {
  const std::string stem = std::string(usedpart(worksp.TmpDir)) + std::string(usedpart(name));
  const char* ext = bmp != 0 ? ".bmp" : ".tmp";
  // Past 9999 the number simply grows a digit, so a free name is always found.
  char digits[16];
  for (int k = 0;; ++k) {
    std::snprintf(digits, sizeof digits, "%04d", k);
    name = stem + digits + ext;
    if (!taken(name)) break;
  }
  len = static_cast<int>(name.size());
}

void createtmpfilename(std::string& name, int n) {
  name = std::string(usedpart(name)) + std::to_string(n);
}

}  // namespace vorn
