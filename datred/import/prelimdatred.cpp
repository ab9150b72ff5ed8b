/*
 * Resets the shared data-reduction settings and brings .m94, .m95 and the summary fragment into a
 * state from which the reduction can start. The ExistM flags choose the path: without M95 the
 * import runs, otherwise M94 must exist too, is matched with the M50 data and the first M95 record
 * is looked at. Failures travel through units.ErrFlag, which is tested after the critical calls
 * and ends the routine early.
 */
#include "datred/import/prelimdatred.h"

#include <string>

#include "crystal/model/cabs.h"
#include "crystal/model/comp.h"
#include "datred/corrections/gauss.h"
#include "datred/import/nactim95.h"
#include "files/m50/iom50.h"
#include "files/reflfiles/iom94.h"
#include "files/reflfiles/iom95.h"
#include "files/reflfiles/m94info.h"
#include "files/reflfiles/plochy.h"
#include "files/reflfiles/prfr.h"
#include "files/m50/setbasic.h"
#include "files/records/updatesummary.h"
#include "files/reflfiles/zakladd.h"
#include "platform/files/existfile.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "platform/blocks/units.h"

namespace vorn {

namespace {

constexpr int M95 = 95;

// Counts the records of .m95 into nref95 and writes .m94; the first record tells whether the
// records carry profiles.
void lookatm95() {
  openfile(M95, structurebase() + ".m95", "formatted", "old");
  if (units.ErrFlag != 0) return;
  int ich = 0, iend = 0, ierr = 0;
  // A count already known is kept; only a missing one costs a pass through the whole file.
  if (m94info.nref95 < 1) {
    m94info.nref95 = 0;
    prvnim95(ich);
    if (ich == 0)
      for (;;) {
        drgetreflectionfromm95(M95, iend, ierr);
        if (iend != 0 || ierr != 0) break;
        m94info.nref95++;
      }
    iom94(1);
  }
  // The count may have run to the end, so the header has to be passed again before the first
  // record can be read.
  unitrewind(M95);
  prvnim95(ich);
  // Zeroed first, so that a positive value afterwards comes from the record just read.
  prfr.NPrfRows = 0;
  if (ich == 0) drgetreflectionfromm95(M95, iend, ierr);
  zakladd.ProfPresent = ich == 0 && iend == 0 && ierr == 0 && prfr.NPrfRows > 0 ? 1 : 0;
  closeifopened(M95);
  units.ErrFlag = 0;
}

}  // namespace

void prelimdatred() {
  units.ErrFlag = 0;
  zakladd.DataFile = std::string(256, ' ');
  for (int i = 1; i <= 3; i++) gauss.NGrid(i) = 10;
  M94info& m = m94info;
  m.corrlp = 1;
  m.corrabs = m.nref95 = m.nref96 = 0;
  plochy.NFaces = 0;
  m.radius = m.mi = 0.f;
  zakladd.mmax = 4;
  m.difcode = 7;
  for (int i = 1; i <= 3; i++) zakladd.diffsat(i) = 0.001f;
  zakladd.PsiExists = existfile(structurebase() + ".m96") ? 1 : 0;
  units.ErrFlag = 0;
  if (units.ExistM(6) == 0 && units.ExistM(7) == 0 && units.M50Lack < 10000) {
    iom50(0, 0);
    if (units.ErrFlag != 0) return;
    setbasicm94();
    if (units.ErrFlag != 0) return;
    // Set again after setbasicm94, so the M94 written next carries 7 whatever that call left here.
    m.difcode = 7;
    iom94(1);
    if (units.ErrFlag != 0) return;
    units.ExistM(6) = 1;
  }
  if (units.ExistM(7) == 0) {
    nactim95(0);
    if (units.ErrFlag != 0) {
      units.ErrFlag = 1;
      return;
    }
  } else {
    if (units.ExistM(6) == 0) {
      fechybne(-1.f, -1.f, "the file M95 exist but the M94 doesn't", "", 0, 2);
      units.ErrFlag = 1;
      return;
    }
    if (units.ExistM(3) != 0) {
      iom50(0, 0);
      if (units.ErrFlag != 0) return;
      // iom94(0) reads into the same blocks, so the values from iom50 are saved first. If formula
      // or NUnits differ, the saved ones win and M94 is rewritten.
      const std::string formula = tofield(cabs.Formula, 80);
      const int nunits = cabs.NUnits, ncomp = comp.NComp;
      iom94(0);
      if (units.ErrFlag != 0) return;
      if (tofield(cabs.Formula, 80) != formula || cabs.NUnits != nunits) {
        cabs.Formula = formula;
        cabs.NUnits = nunits;
        iom94(1);
        if (units.ErrFlag != 0) return;
      }
      // NComp is put back as well, but a difference in it alone does not cause a rewrite.
      comp.NComp = ncomp;
    }
    iom94(0);
    if (units.ErrFlag != 0) return;
    lookatm95();
  }
  plochy.NFacesOrig = plochy.NFaces;
  // Keeps a copy of the faces as they stand now; the second bound holds the loop within MaxFaces.
  for (int j = 1; j <= plochy.NFaces && j <= MaxFaces; j++)
    for (int i = 1; i <= 4; i++) plochy.FaceRecOrig(i, j) = plochy.FaceRec(i, j);
  getfromsummary("datred");
  units.ErrFlag = 0;
  const std::string fragment = structurebase() + "_datred.tmp";
  // A skeleton is written only when no fragment exists after getfromsummary. A failure to create
  // it is not reported.
  if (!existfile(fragment)) {
    if (unitopen(SummaryUnit, fragment, UnitForm::Formatted, "new") == UnitOk) {
      for (const char* l : {"datred", "standards: ?", "standards:", "absorption: ?", "end"})
        unitwriterecord(SummaryUnit, l);
      unitclose(SummaryUnit);
    }
  }
  units.ErrFlag = 0;
}

}  // namespace vorn
