/*
 * Reads the command unit forward from where it stands until a record starts with the keyword and,
 * where phases matter, fits the current phase; the record after it becomes the block title. ich
 * stays 0 when the records run out or a read fails.
 */
#include "platform/najdi.h"

#include <string>

#include "platform/fieldtext.h"
#include "platform/fileunits.h"
#include "platform/fixedstrings.h"
#include "platform/metrics.h"
#include "platform/title.h"
#include "platform/units.h"

namespace vorn {

void najdi(std::string_view keyword, int& ich) {
  ich = 0;
  title.BlockTitle = std::string(80, ' ');
  std::string line, word;
  for (;;) {
    if (unitreadrecord(units.CommandUnit, line) != UnitOk) return;
    line = tofield(line, 80);
    int k = 0;
    kus(line, k, word, 15);
    if (!eqigcase(word, keyword)) continue;
    if (metrics.NPhase > 1 && k < 80) {
      kus(line, k, word);
      if (!eqigcase(word, metrics.PhaseName(metrics.KPhase))) continue;
    } else if (metrics.KPhase != 1 && !eqigcase(keyword, "refine")) {
      // A block without a phase name serves the first phase; "refine" serves every phase.
      continue;
    }
    ich = 1;
    // The block counts as found even when no title record follows; the title then stays blank.
    if (unitreadrecord(units.CommandUnit, line) == UnitOk) title.BlockTitle = tofield(line, 80);
    return;
  }
}

}  // namespace vorn
