/*
 * Keeps file names in the shared tmpfiles slots, where a blank slot is free; clearing leaves gaps,
 * so the scans step over blanks instead of stopping there.
 */
#include "platform/files/fetmpfiles.h"

#include <string>

#include "platform/files/deleteallfiles.h"
#include "platform/files/maketmpdir.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/tmpfiles.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {
bool blank(const std::string& s) { return usedpart(s).empty(); }
}  // namespace

void fetmpfilesadd(std::string_view name) {
  for (int k = 1; k <= MaxTmpFiles; ++k) {
    std::string& slot = tmpfiles.TmpFileName(k);
    if (blank(slot)) {
      slot = tofield(name, 256);
      return;
    }
  }
}

void fetmpfilesclear(std::string_view name) {
  for (int k = 1; k <= MaxTmpFiles; ++k) {
    std::string& slot = tmpfiles.TmpFileName(k);
    // The name is cut or padded as it was when stored, so one longer than 256 characters still
    // matches.
    if (!blank(slot) && eqigcase(slot, tofield(name, 256))) {
      slot = std::string(256, ' ');
      return;
    }
  }
}

void fetmpfilesdelete() {
  for (int k = 1; k <= MaxTmpFiles; ++k) {
    const std::string& slot = tmpfiles.TmpFileName(k);
    if (blank(slot)) continue;
    // One * or ? anywhere makes the whole slot a pattern.
    if (slot.find_first_of("*?") != std::string::npos) deleteallfiles(slot);
    else deletefile(slot);
  }
  removeruntmpdir();
}

}  // namespace vorn
