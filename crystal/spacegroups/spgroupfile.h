// The space-group table "spgroup.dat" of the installation: opening and its group records.
#pragma once
#include <string>

namespace vorn {

struct SpGroupRecord {
  int number = 0;
  int pointgroup = 0;
  int nelements = 0;
  std::string symbol;      // 8 characters
  std::string generators;  // 40
  std::string standard, fullsymbol, shortsymbol;  // 20 each
};

// The installation directory followed by "source/data/spgroup.dat".
std::string spgroupfilename();
// Opens the table on a free unit and steps over the version line; -1 (reported, ErrFlag 1)
// when the file cannot be opened or its first line read.
int spgroupopen();
// Back to the first group record.
void spgrouprewind(int unit);
// 0 a record read, -1 the end of the table, 1 a damaged record (reported by fereaderror,
// which closes the unit).
int spgroupnext(int unit, SpGroupRecord& rec);

}  // namespace vorn
