/*
 * Finds a line of a window's file by its stored offset, or by counting records from the start when
 * no offsets are stored, and reads it.
 */
#include "toolkit/widgets/fesbwstring.h"

#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/sbw.h"

namespace vorn {

bool fesbwseekline(int i, int k) {
  if (i < 1 || i > MaxSbw || k < 1) return false;
  int unit = sbw.SbwLn(i);
  if (unit < 1) return false;
  const std::vector<long long>& starts = sbw.SbwLineStart(i);
  std::size_t j = static_cast<std::size_t>(k - 1);
  if (j < starts.size()) return unitseek(unit, starts[j]) == UnitOk;
  // With an index present, a line past its end is refused without moving the file.
  if (!starts.empty()) return false;
  // No index: the lines before K are read again.
  if (unitrewind(unit) != UnitOk) return false;
  std::string record;
  for (int n = 1; n < k; ++n)
    if (unitreadrecord(unit, record) != UnitOk) return false;
  return true;
}

std::string fesbwstring(int k, int i) {
  std::string record;
  // The read leaves the file after line K, so further reading elsewhere needs its own seek.
  if (!fesbwseekline(i, k) || unitreadrecord(sbw.SbwLn(i), record) != UnitOk) record.clear();
  return tofield(record, 256);
}

}  // namespace vorn
