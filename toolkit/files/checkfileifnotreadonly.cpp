/*
 * Clears the read-only attribute of a file, in mode 1 after asking. A refusal is reported through
 * ErrFlag.
 */
#include "toolkit/files/checkfileifnotreadonly.h"

#include <string>

#include "platform/files/fereadonly.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/infow.h"
#include "platform/blocks/units.h"
#include "toolkit/questions/feyesno.h"

namespace vorn {

void checkfileifnotreadonly(std::string_view name, int mode) {
  const std::string fname(usedpart(name));
  if (!fereadonly(fname)) return;
  if (mode == 1) {
    const std::string first = "The file \"" + fname.substr(0, 65) + "\" has attribute READONLY.";
    // Cut to the 75 characters of a text line, so a long file name loses the end of the sentence.
    infow.TextInfo(1) = tofield(first.substr(0, 75), 75);
    infow.TextInfo(2) = tofield("In case that you will ask to continue with the structure", 75);
    infow.TextInfo(3) = tofield("the program will reset this attribute. Otherwise program will", 75);
    infow.TextInfo(4) = tofield("continue without specified structure.", 75);
    infow.NInfo = 4;
    if (!feyesnoheader(-1.f, -1.f, "Do you want to continue with the structure?", 1)) {
      units.ErrFlag = 1;
      // Returning here skips the reset below, so a refusal leaves the file unchanged.
      return;
    }
  }
  feresetreadonly(fname);
}

}  // namespace vorn
