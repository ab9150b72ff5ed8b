// Comparison of two text files, line by line as 256-character texts.
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

bool readline(int unit, std::string& line) {
  if (unitreadrecord(unit, line) != UnitOk) return false;
  line = tofield(line, 256);
  return true;
}

bool blank(const std::string& line) { return usedpart(line).empty(); }

// True when a non-blank line follows in the rest of the unit, the line in hand included.
bool nonblankfollows(int unit, std::string& line) {
  do {
    if (!blank(line)) return true;
  } while (readline(unit, line));
  return false;
}

}  // namespace

bool filediff(std::string_view file1, std::string_view file2) {
  bool differ = true;
  int u1 = nextlogicnumber();
  openfile(u1, file1, "formatted", "unknown");
  int u2 = -1;
  if (units.ErrFlag == 0) {
    u2 = nextlogicnumber();
    openfile(u2, file2, "formatted", "unknown");
  }
  if (units.ErrFlag == 0) {
    std::string l1, l2;
    for (;;) {
      bool got1 = readline(u1, l1);
      bool got2 = readline(u2, l2);
      if (!got1 && !got2) {
        differ = false;
      } else if (!got1) {
        differ = nonblankfollows(u2, l2);
      } else if (!got2) {
        differ = nonblankfollows(u1, l1);
      } else if (l1 == l2) {
        continue;
      }
      break;
    }
  }
  if (u1 > 0) unitclose(u1);
  if (u2 > 0) unitclose(u2);
  units.ErrFlag = 0;
  return differ;
}

}  // namespace vorn
