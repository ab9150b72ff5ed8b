// Line edits of text files: appending after the leading lines, deleting and replacing a range.
#include <algorithm>
#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

std::string_view cut256(const std::string& line) {
  return std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 256));
}

// Copies the file to the work file, writing lines[0..n-1] in place of line from when
// rewriting; then moves the work file over the file. Lines are copied whole.
void editlines(std::string_view name, int from, int to, const std::string* lines, int n,
               bool rewrite) {
  int u1 = nextlogicnumber();
  openfile(u1, name, "formatted", "old");
  if (units.ErrFlag == 1) return;
  std::string work =
      file.StructureName.substr(0, static_cast<std::size_t>(std::max(0, file.StructureNameLen)));
  work += "_fwork.tmp";
  int u2 = nextlogicnumber();
  openfile(u2, work, "formatted", "unknown");
  if (units.ErrFlag == 1) {
    unitclose(u1);
    return;
  }
  std::string line;
  bool ok = true;
  for (int i = 1; ok && unitreadrecord(u1, line) == UnitOk; ++i) {
    if (i < from || i > to) {
      ok = unitwriterecord(u2, line) == UnitOk;
    } else if (rewrite && i == from) {
      for (int j = 0; ok && j < n; ++j) ok = unitwriterecord(u2, cut256(lines[j])) == UnitOk;
    }
  }
  unitclose(u1);
  if (unitclose(u2) != UnitOk) ok = false;
  if (ok) movefile(work, name, 0);
  else deletefile(work);
}

}  // namespace

void appendfile(std::string_view file, const std::string* lines, int n) {
  int unit = nextlogicnumber();
  openfile(unit, file, "formatted", "unknown");
  if (units.ErrFlag == 1) return;
  std::string line;
  int k = 0;
  while (unitreadrecord(unit, line) == UnitOk && !usedpart(line).empty()) ++k;
  unitclose(unit);
  openfile(unit, file, "formatted", "unknown");
  if (units.ErrFlag == 1) return;
  for (int i = 0; i < k; ++i) unitreadrecord(unit, line);
  for (int j = 0; j < n; ++j) unitwriterecord(unit, cut256(lines[j]));
  unitclose(unit);
}

void deletelinesfromfile(std::string_view file, int from, int to) {
  editlines(file, from, to, nullptr, 0, false);
}

void rewritelinesonfile(std::string_view file, int from, int to, const std::string* lines, int n) {
  editlines(file, from, to, lines, n, true);
}

}  // namespace vorn
