/*
 * Finds a typed point-group symbol by scanning the Hermann-Mauguin table first and the Schoenflies
 * table after it.
 */
#include "editm40/parameters/em40pointgroup.h"

#include "crystal/spacegroups/genpg.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"

namespace vorn {

int em40pointgroup(const std::string& symbol, std::string& stored) {
  const std::string s(usedpart(symbol));
  // A blank input ends here, so it cannot match a blank table entry.
  if (s.empty()) return 0;
  const PointGroupsSymbols& t = pointgroupssymbols;
  for (int table = 0; table < 2; ++table)
    for (int i = 1; i <= t.NPointGroups; ++i) {
      const std::string& e = table == 0 ? t.PGSymbolHM(i) : t.PGSymbolSF(i);
      if (eqigcase(usedpart(e), s)) {
        stored = std::string(usedpart(e));
        return i;
      }
    }
  return 0;
}

}  // namespace vorn
