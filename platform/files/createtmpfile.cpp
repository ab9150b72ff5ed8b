#include "platform/files/createtmpfile.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/w95.h"
#include "platform/blocks/worksp.h"

namespace vorn {

namespace {
// A name that a screen-area slot holds is taken too: without a usable temporary folder its
// file was never written, and a nested pop-up must not get the same name.
bool taken(const std::string& name) {
  struct stat st;
  if (lstat(name.c_str(), &st) == 0) return true;
  for (int i = 2; i <= 20; ++i)
    if (idel(w95.BitmapName(i)) > 0 && eqigcase(w95.BitmapName(i), name)) return true;
  return false;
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
