/*
 * Drives one distance run from opening the listing to deleting the structure copies, and hooks the
 * run into the program's component slots. The stages share global blocks: kliced carries the t
 * grid and selections, distint the switches, and units.ErrFlag tells after a stage whether to go
 * on. The order matters, because tgrid turns step counts into point counts, the point totals then
 * decide on the t tables, and both have to be settled before distat searches. Disorder parts are
 * loaded just before the search and dropped when the run ends.
 */
#include "dist/dist.h"

#include <cmath>
#include <string>

#include "crystal/scattering/bondval.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/normcentr.h"
#include "crystal/metrics/qbyx.h"
#include "dist/bondvalbatch.h"
#include "dist/distat.h"
#include "dist/disttorpl.h"
#include "dist/disorderparts.h"
#include "dist/inm40.h"
#include "dist/nactidist.h"
#include "dist/opencommandsdist.h"
#include "dist/pisat.h"
#include "dist/setcommandsdist.h"
#include "files/m50/iom50.h"
#include "main/componentslots.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/messages/shownerrors.h"
#include "crystal/model/symm.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/output/feshowlisting.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Puts the text into a message and into the listing, and sets ErrFlag so that code testing it
// later sees the failure.
void griderror(std::string_view text) {
  fechybne(-1.f, -1.f, text, "", 0, 2);
  listingcopylines(text, "");
  units.ErrFlag = 1;
}

// The t grid of a modulated structure; false after an error.
bool tgrid() {
  Kliced& k = kliced;
  const int ndi = modul.NDimI;
  const int ncomp = std::max(comp.NComp, 1);
  // Without a commensurate cell the grid follows the limits and step counts given; otherwise it is
  // derived from the supercell.
  if (commen.ICommen <= 0) {
    for (int i = 1; i <= ndi; ++i) {
      if (k.NT(i, 1) <= 0) {
        griderror("\"nooft\" must give at least one step for every internal dimension");
        return false;
      }
      // NT changes its meaning here from steps to points, so a second pass over the same values
      // would add a point again. Limits 0 to 1 with 10 steps give 11 points and DT 0.1; at least
      // one step is required, so the divisor is never zero.
      k.NT(i, 1) += 1;
      k.DT(i, 1) = (k.TLast(i, 1) - k.TFirst(i, 1)) / static_cast<float>(k.NT(i, 1) - 1);
    }
    for (int p = 2; p <= ncomp; ++p)
      for (int i = 1; i <= ndi; ++i) {
        k.NT(i, p) = k.NT(i, 1);
        k.TFirst(i, p) = k.TFirst(i, 1);
        k.TLast(i, p) = k.TLast(i, 1);
        k.DT(i, p) = (k.TLast(i, p) - k.TFirst(i, p)) / static_cast<float>(k.NT(i, p) - 1);
      }
  } else {
    const int kp = metrics.KPhase;
    for (int p = 1; p <= ncomp; ++p) {
      // 999 stands for "no step found yet" and is recognised below by the test against 100.
      for (int i = 1; i <= 3; ++i) k.DT(i, p) = 999.f;
      for (int i = 1; i <= ndi; ++i) k.TFirst(i, p) = commen.TZero(i, p, kp);
      const int m1 = std::max(commen.NCommen(1, p, kp), 1), m2 = std::max(commen.NCommen(2, p, kp), 1),
                m3 = std::max(commen.NCommen(3, p, kp), 1);
      for (int k1 = 0; k1 < m1; ++k1)
        for (int k2 = 0; k2 < m2; ++k2)
          for (int k3 = 0; k3 < m3; ++k3) {
            const float x[3] = {static_cast<float>(k1), static_cast<float>(k2), static_cast<float>(k3)};
            float x4[3] = {0.f, 0.f, 0.f}, y[3] = {0.f, 0.f, 0.f};
            qbyx(x, x4, p);
            od0do1(x4, y, ndi);
            // Keeps the smallest internal coordinate above zero met in the supercell; the 0.0001
            // threshold stops rounding noise around zero from becoming the step.
            for (int i = 1; i <= ndi; ++i)
              if (y[i - 1] > 0.0001f && y[i - 1] < k.DT(i, p)) k.DT(i, p) = y[i - 1];
          }
      for (int i = 1; i <= ndi; ++i) {
        // When no cell gave a shift, the step becomes 1 and the grid a single point. A smallest
        // value of 0.3333 gives NT 3 and TLast = TFirst + 0.6667, one step short of the full
        // period.
        if (k.DT(i, p) > 100.f) k.DT(i, p) = 1.f;
        k.NT(i, p) = static_cast<int>(std::lround(1.f / k.DT(i, p)));
        k.TLast(i, p) = k.TFirst(i, p) + k.DT(i, p) * static_cast<float>(k.NT(i, p) - 1);
      }
    }
  }
  return true;
}

}  // namespace

void deletestructurecopies() {
  const std::string m40(usedpart(units.M40CopyName));
  if (!m40.empty()) deletefile(m40);
  // The same condition has to hold here as in the code that makes the .m50 copy, or the header's
  // rule on supercell sections is lost.
  if (commen.ICommen > 0 && commen.NCommenGen > 0) {
    const std::string m50(usedpart(units.M50CopyName));
    if (!m50.empty()) deletefile(m50);
  }
}

void dist() {
  // Compared at the end, so that errors shown during this run keep the listing from opening even
  // when ErrFlag is clear.
  const long errors = shownerrors().count;
  title.ListingTitle = tofield("Calculating of distances, angles, torsion angles and best planes", 80);
  const std::string fragment = structurebase() + "_dist.tmp";
  // An old fragment is removed first, since the unit is opened with status "unknown", which
  // accepts an existing file.
  deletefile(fragment);
  openfile(DistFragmentUnit, fragment, "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  unitwriterecord(DistFragmentUnit, "dist");
  openfile(units.ListingUnit, structurebase() + ".dis", "formatted", "unknown");
  if (units.ErrFlag != 0) return;
  units.ListingActive = 1;
  kliced.DistRun = 1;
  kliced.CentralAtomRef = std::string(80, ' ');
  defaultdist();
  nactidist();
  if (units.ErrFlag != 0) return;
  iom50(0, 1);
  if (units.ErrFlag != 0) {
    deletestructurecopies();
    return;
  }
  // With ICentro 1 each operator counts twice: NSymm 4 gives 8.
  kliced.NOpDist = symm.ICentro == 1 ? 2 * symm.NSymm : symm.NSymm;
  // Angles and bond-valence sums need every neighbour of a central atom, not only the later ones.
  if (distint(KeyAngles) == 1 || bondval.NBondValPairs != 0) distint(KeyFullCoor) = 1;
  const int ncomp = std::max(comp.NComp, 1);
  // With no waves and a single composite part nothing varies along t, so the grid is switched off
  // through its step counts.
  if (cm4.NWaveMax <= 0 && ncomp <= 1)
    for (int p = 1; p <= MaxComp; ++p)
      for (int i = 1; i <= 3; ++i) kliced.NT(i, p) = 0;
  if (kliced.NT(1, 1) != 0 && modul.NDimI > 0 && !tgrid()) return;
  for (int p = 1; p <= MaxComp; ++p) {
    long all = 1;
    // The maximum with 0 keeps two negative counts from multiplying to a positive total. Three
    // dimensions of 101 points give 1030301 and are refused; without internal dimensions the
    // product stays 1.
    for (int i = 1; i <= modul.NDimI; ++i) all *= std::max(kliced.NT(i, p), 0);
    if (p <= ncomp && all > MaxDistTPoints) {
      griderror("\"nooft\" gives more than 100000 t points");
      return;
    }
    kliced.NTAll(p) = static_cast<int>(all);
  }
  // Tables along t need a single internal dimension and at least two points.
  if (!(kliced.NTAll(1) >= 2 && modul.NDimI == 1)) distint(KeyTTables) = 0;
  if (distint(KeyTTables) != 0 && distint(KeyEach) == 0)
    distint(KeyEach) = std::max(kliced.NTAll(1) / 10, 1);
  int withsu = 0;
  inm40(withsu);
  if (units.ErrFlag != 0) {
    deletestructurecopies();
    return;
  }
  // Alternatives of a disorder assembly are not neighbours, for this run only.
  loaddisorderparts(cm4.NAtAll);
  // The destructor clears the parts on each way out below, early returns included.
  struct PartsOfRun {
    ~PartsOfRun() { cleardisorderparts(); }
  } partsofrun;
  if (withsu != 0) {
    newln(2);
    unitwriterecord(units.ListingUnit, "");
    unitwriterecord(units.ListingUnit, "Input e.s.d of fraction coordinates of atoms included");
  } else {
    distint(KeyRound) = 0;
  }
  pisat();
  if (units.ErrFlag == 0) distat();
  if (units.ErrFlag != 0) {
    deletestructurecopies();
    return;
  }
  disttorplpass(withsu);
  closelisting();
  // Closes the block begun by the "dist" record, so it has to follow the passes that add lines to
  // the fragment.
  unitwriterecord(DistFragmentUnit, "end");
  unitclose(DistFragmentUnit);
  unitclose(units.CommandUnit);
  // Only a run that ended without an Error has a regular end.
  if (units.ErrFlag == 0 && shownerrors().count == errors) feshowlisting(-1.f, -1.f, "DIST program", "dis", 0);
  deletestructurecopies();
}

void installdist() {
  componentslots.dist = dist;
  componentslots.setcommandsdist = setcommandsdist;
  componentslots.bondvalbatch = bondvalbatch;
  componentslots.opencommandsdist = opencommandsdist;
  componentslots.rewritecommandsdist = rewritecommandsdist;
  componentslots.distselectall = [] {
    // Sets the flags of the whole array, whatever number of atoms is loaded.
    for (int i = 1; i <= MaxAtAll; ++i) kliced.CentralFlag(i) = kliced.NeighbourFlag(i) = 1;
  };
}

}  // namespace vorn
