/*
 * Searches the open command file line by line for a block head and takes the record behind it as
 * the title. The search runs forward from the current position, so a block already passed is not
 * found until the file is positioned again.
 */
#include "files/commands/najdi.h"

#include <string>

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"

namespace vorn {

bool najdihead(std::string_view line, std::string_view keyword) {
  std::string word;
  int k = 0;
  kus(line, k, word, 15);
  if (!eqigcase(word, keyword)) return false;
  // A name behind the keyword must match the current phase; with a single phase it is not looked
  // at.
  if (metrics.NPhase > 1 && k < static_cast<int>(line.size())) {
    kus(line, k, word);
    return eqigcase(word, metrics.PhaseName(metrics.KPhase));
  }
  // A block without a phase name serves the first phase; "refine" serves every phase.
  return metrics.KPhase == 1 || eqigcase(keyword, "refine");
}

void najdi(std::string_view keyword, int& ich) {
  ich = 0;
  title.BlockTitle = std::string(80, ' ');
  std::string line;
  for (;;) {
    if (unitreadrecord(units.CommandUnit, line) != UnitOk) return;
    line = tofield(line, 80);
    if (!najdihead(line, keyword)) continue;
    ich = 1;
    if (unitreadrecord(units.CommandUnit, line) == UnitOk) title.BlockTitle = tofield(line, 80);
    return;
  }
}

}  // namespace vorn
