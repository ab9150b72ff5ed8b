/*
 * Reads past comment records and steps back over the first other one, so that the caller's next
 * read returns it.
 */
#include "files/records/skipcomments.h"

#include <string>

#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"

namespace vorn {

void skipcomments(int unit) {
  std::string record;
  for (;;) {
    const int rc = unitreadrecord(unit, record);
    if (rc == UnitEnd) {
      units.ErrFlag = 2;
      return;
    }
    if (rc != UnitOk) {
      units.ErrFlag = 1;
      return;
    }
    // An empty record ends the skipping too.
    if (record.empty() || (record[0] != '#' && record[0] != '*')) {
      unitbackspace(unit);
      return;
    }
  }
}

}  // namespace vorn
