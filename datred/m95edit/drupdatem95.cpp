/*
 * Copies .m95 record by record into .l95, gives the records found in the edited-profile store
 * their stored counts, and moves .l95 over .m95. The store is keyed by record number, so n must
 * count the records exactly as they follow the head. The flag ok decides at the end between moving
 * and deleting .l95.
 */
#include "datred/m95edit/drupdatem95.h"

#include <string>

#include "files/reflfiles/iom95.h"
#include "files/reflfiles/prfr.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"

namespace vorn {

namespace {

constexpr int M95 = 95;
constexpr int L95 = 96;

}  // namespace

void drupdatem95() {
  const std::string m95 = structurebase() + ".m95", l95 = structurebase() + ".l95";
  openfile(M95, m95, "formatted", "old");
  if (units.ErrFlag != 0) return;
  openfile(L95, l95, "formatted", "unknown");
  if (units.ErrFlag != 0) {
    unitclose(M95);
    return;
  }
  int ich = 0;
  copym95head(L95, ich);
  bool ok = ich == 0;
  const Prfr& p = prfr;
  for (int n = 1; ok; n++) {
    int iend = 0, ierr = 0;
    drgetreflectionfromm95(M95, iend, ierr);
    if (iend != 0) break;
    if (ierr != 0) {
      fereaderror(M95);
      ok = false;
      break;
    }
    for (int j = 1; j <= p.NPrfEd; j++) {
      if (p.PrfEdRec(j) != n) continue;
      for (int i = 1; i <= p.NPrf && i <= MaxPrf; i++) prfr.PrfCountsEd(i) = p.PrfEdCounts(i, j);
      break;
    }
    // Cleared so that the test after the write sees a failure of this write alone.
    units.ErrFlag = 0;
    drputreflectiontom95(L95);
    if (units.ErrFlag != 0) {
      fechybne(-1.f, -1.f, "the file \"" + l95 + "\" cannot be written", "the file \"" + m95 + "\" is left unchanged", 0,
               2);
      ok = false;
    }
  }
  // Both units are released before .l95 is deleted or moved by name.
  if (unitopened(M95)) unitclose(M95);
  unitclose(L95);
  if (!ok) {
    deletefile(l95);
    units.ErrFlag = 1;
    return;
  }
  movefile(l95, m95, 0);
}

}  // namespace vorn
