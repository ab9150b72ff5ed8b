/*
 * Reads the header of an XDS file line by line up to its end mark, handing the wavelength to
 * setlambda and the cell to drsetcell and passing over other lines. On success the unit is left
 * just after the mark, where ctirefxds takes up the records. A missing mark or an unreadable value
 * sets ErrFlag and ends the loop. The two geometry switches in zakladd are set in either case.
 */
#include "datred/import/ctixds.h"

#include <string>

#include "datred/import/ctiref.h"
#include "files/reflfiles/drsetcell.h"
#include "files/reflfiles/tubelines.h"
#include "files/reflfiles/zakladd.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/strings/numbertext.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

bool begins(const std::string& line, std::string_view key) {
  return line.size() >= key.size() && eqigcase(std::string_view(line).substr(0, key.size()), key);
}

}  // namespace

void ctixds() {
  for (;;) {
    std::string line;
    if (unitreadrecord(DataUnit, line) != UnitOk) {
      fechybne(-1.f, -1.f, "XDS - the keyword END_OF_HEADER not found.", "File probably corrupt.", 0, 2);
      units.ErrFlag = 1;
      break;
    }
    if (begins(line, "!END_OF_HEADER")) break;
    const bool wave = begins(line, "!X-RAY_WAVELENGTH=");
    const bool cell = begins(line, "!UNIT_CELL_CONSTANTS=");
    if (!wave && !cell) continue;
    int k = 0, ich = 0;
    std::string word;
    // The keyword is read only to move k past it to the values.
    kus(line, k, word);
    float v[6];
    sttoreal(line, k, v, wave ? 1 : 6, false, ich);
    if (ich != 0) {
      fereaderror(DataUnit);
      units.ErrFlag = 1;
      break;
    }
    if (wave) {
      setlambda(v[0]);
    } else {
      // The cell must be in cell1 before drsetcell is called, as that takes no arguments.
      for (int i = 1; i <= 6; i++) zakladd.cell1(i) = v[i - 1];
      drsetcell();
    }
  }
  zakladd.DirCosOn = 1;
  zakladd.PsiGeometry = 1;
}

}  // namespace vorn
