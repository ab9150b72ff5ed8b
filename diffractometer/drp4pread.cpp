/*
 * Reads a .p4p file line by line into the held peak list and TableUB, as p4pline classifies each
 * line. Unlike the KUMA reader it takes the values without dividing by a wavelength.
 */
#include "diffractometer/drp4pread.h"

#include <string>

#include "diffractometer/drpeaks.h"
#include "diffractometer/kumatable.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"

namespace vorn {

int drp4pread(int unit) {
  Drpeaks& p = drpeaks;
  p.NPeak = 0;
  p.HaveTableUB = 0;
  for (std::string line; unitreadrecord(unit, line) == UnitOk;) {
    int r = 0, inten = 0;
    float row[3], x[4] = {0.f, 0.f, 0.f, 0.f};
    const int kind = p4pline(line, r, row, x, inten);
    if (kind < 0) {
      fereaderror(unit);
      return 1;
    }
    if (kind == 1) {
      for (int k = 1; k <= 3; k++) p.TableUB(r, k) = row[k - 1];
      p.HaveTableUB = 1;
    } else if (kind == 2) {
      // Reading goes on when the list is full, so later matrix rows are still taken.
      drpeakadd(x, inten, nullptr);
    }
  }
  return 0;
}

}  // namespace vorn
