/*
 * Edits the loaded "dist" commands in place and has them written back. Both entry points go
 * through body(): the block is read, one silent run of the atom list turns the selection names
 * into flags, then either the menu or the bond-valence dialog runs, and rewritecommandsdist stores
 * the result. The dialogs have no common copy to return to: they change kliced, distint and
 * distreal directly, so each confirmed dialog is in force at once. An error while reading or
 * listing ends the run before anything is rewritten.
 */
#include "dist/setcommandsdist.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "dist/basiccommandsd.h"
#include "dist/dist.h"
#include "dist/dstbondval.h"
#include "dist/dstplanetorsion.h"
#include "dist/nactidist.h"
#include "dist/opencommandsdist.h"
#include "dist/pisat.h"
#include "crystal/atoms/selatomsfromphase.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/blocks/cross.h"
#include "platform/files/createtmpfile.h"
#include "platform/blocks/defsize.h"
#include "platform/blocks/edw.h"
#include "platform/files/fetmpfiles.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/fileunits.h"
#include "crystal/model/modul.h"
#include "platform/files/openfile.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/femenu.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/dialogs/fequestcrw.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/dialogs/fequestloop.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// The selection names become the per-atom flags through the atom list of the Dist listing,
// written into a scratch file that is then deleted.
void selectionflags() {
  // disuhl gets its own copy of the coordinates and displacement parameters before pisat() runs.
  // The second bound keeps the index within MaxAtAll when NAtAll is larger.
  for (int i = 1; i <= cm4.NAtAll && i <= MaxAtAll; ++i) {
    for (int c = 1; c <= 3; ++c) disuhl.X0(c, i) = cm4.AtX(c, i);
    for (int c = 1; c <= 6; ++c) disuhl.Beta0(c, i) = cm4.Beta(c, i);
  }
  std::string name = "vlst";
  int len = 0;
  createtmpfile(name, len, 0);
  name = std::string(usedpart(name));
  fetmpfilesadd(name);
  // The atom list goes to ListingUnit, so that unit is opened on the scratch file for the length
  // of the call and closed straight after it.
  openfile(units.ListingUnit, name, "formatted", "unknown");
  if (units.ErrFlag == 0) {
    // The run's own settings that the list makes must not reach the edited block.
    const int fullcoor = distint(KeyFullCoor);
    pisat();
    distint(KeyFullCoor) = fullcoor;
    unitclose(units.ListingUnit);
  }
  // Reached after a failed open as well, so the scratch name leaves both the disk and the list of
  // temporary files.
  deletefile(name);
  fetmpfilesclear(name);
}

// The atom selection over one flag array of the current phase's atoms.
void selectatoms(const char* header, Arr1<int, MaxAtAll>& flags) {
  const int n = std::min(cm4.NAtAll, MaxAtAll);
  if (n < 1) return;
  std::vector<std::string> names(static_cast<std::size_t>(n));
  std::vector<int> phases(static_cast<std::size_t>(n)), types(static_cast<std::size_t>(n));
  // A plain bool array, because std::vector<bool> packs its elements and has no bool pointer to
  // hand to the dialog.
  std::unique_ptr<bool[]> on(new bool[static_cast<std::size_t>(n)]);
  for (int i = 1; i <= n; ++i) {
    const std::size_t j = static_cast<std::size_t>(i - 1);
    names[j] = cm4.Atom(i);
    phases[j] = cm4.AtPhase(i);
    types[j] = cm4.AtType(i);
    on[j] = flags(i) == 1;
  }
  int ich = 0;
  selatomsfromphase(header, names.data(), on.get(), phases.data(), types.data(), n, 0, ich);
  // A cancelled dialog leaves the flags as they were. After a confirmed one each flag is exactly 0
  // or 1, whatever other value it held.
  if (ich != 0) return;
  for (int i = 1; i <= n; ++i) flags(i) = on[static_cast<std::size_t>(i - 1)] ? 1 : 0;
}

// Both error checks return before the rewrite, so a block that could not be loaded or listed is
// not overwritten.
void body(bool menu) {
  opencommandsdist();
  if (units.ErrFlag != 0) return;
  selectionflags();
  if (units.ErrFlag != 0) return;
  if (menu) {
    const std::vector<std::string> items = {"%Basic commands", "%Select central atoms", "S%elect neighbour atoms",
                                            "%Torsion angles", "%Planes", "Bond %valence coefficients",
                                            "%Modulation commands"};
    std::vector<int> enabled(7, 1);
    if (modul.NDim <= 3) enabled[6] = 0;
    int start = 1;
    for (;;) {
      const int item = femenunewat(-1.f, -1.f, items, enabled, 1, 7, start, 0, 30);
      if (item < 1) break;
      switch (item) {
        case 1: basiccommandsd(); break;
        case 2: selectatoms("The central atoms for distance calculation", kliced.CentralFlag); break;
        case 3: selectatoms("The neighbour atoms for distance calculation", kliced.NeighbourFlag); break;
        case 4: dsttorsion(); break;
        case 5: dstplane(); break;
        case 6: dstbondval(); break;
        case 7: modulationcommandsd(); break;
        default: break;
      }
      // Without graphics the menu opens again only for a record that names one of its lines.
      if (!baskeys.GraphicsOn) start = 0;
    }
  } else {
    dstbondval();
  }
  rewritecommandsdist(menu ? 0 : 1);
}

}  // namespace

void setcommandsdist() {
  rewritetitle("Dist-commands");
  body(true);
}

void setcommandsdistfromrivavo() { body(false); }

void modulationcommandsd() {
  const bool incommensurate = commen.ICommen <= 0;
  // Held within 1 to 3 because the local arrays below have three elements, one for each internal
  // dimension.
  const int ndi = std::max(1, std::min(modul.NDimI, 3));
  int id = nextquestid();
  // The line count must match the controls made below: four t fields, one box and two limits make
  // 7, or two boxes and two limits make 4.
  fequestcreate(id, -1.f, -1.f, 140.f, 0, incommensurate ? 7 : 4, "Modulation commands", 0, colors.ColorLightGray,
                0, 0);
  auto field = [&](int line, const char* label) {
    fequestedwmake(id, 5.f, line, 105.f, line, label, "L", 30.f, defsize.EdwYd, 0);
    return edw.EdwLastMade;
  };
  auto box = [&](int line, const char* label) {
    fequestcrwmake(id, 5.f, line, 105.f, line, label, "L", defsize.CheckXd, defsize.CheckYd, 0, 0);
    return cross.CrwLastMade;
  };
  int first = 0, last = 0, steps = 0, period = 0, individual = 0;
  int line = 1;
  if (incommensurate) {
    first = field(line++, "%First t");
    last = field(line++, "%Last t");
    steps = field(line++, "%Number of steps in t");
    period = field(line++, "%Print t period");
  } else {
    individual = box(line++, "Print %individual distances");
  }
  const int ttables = box(line++, "Make coordination t-%tables");
  const int occcut = field(line++, "Occupancy %calculation limit");
  const int occind = field(line, "Occupancy in%dication limit");

  Kliced& k = kliced;
  float tf[3], tl[3];
  int nt[3];
  // The grid is edited through local copies, so cancelling leaves kliced untouched.
  for (int i = 1; i <= ndi; ++i) {
    tf[i - 1] = k.TFirst(i, 1);
    tl[i - 1] = k.TLast(i, 1);
    nt[i - 1] = k.NT(i, 1);
  }
  if (incommensurate) {
    fequestrealaedwopen(first, tf, ndi, false, false);
    fequestrealaedwopen(last, tl, ndi, false, false);
    fequestintaedwopen(steps, nt, ndi, false);
    fequestintedwopen(period, distint(KeyEach), false);
  } else {
    // KeyEach has two meanings: a print period in t for incommensurate structures, and a yes or no
    // here. A stored period of 5 shows as a ticked box and becomes 1 on confirmation.
    fequestcrwopen(individual, distint(KeyEach) > 0);
  }
  fequestcrwopen(ttables, distint(KeyTTables) == 1);
  fequestrealedwopen(occcut, distreal(KeyOccCut), false, false);
  fequestrealedwopen(occind, distreal(KeyOccInd), false, false);
  int ich = fequestloop(id, [](int, int) { nebylosetren(); });
  // Only a confirmed dialog, ich equal to 0, is read back. The reading must come before
  // fequestremove, while the controls still exist.
  if (ich == 0) {
    if (incommensurate) {
      fequestrealafromedw(first, tf);
      fequestrealafromedw(last, tl);
      fequestintafromedw(steps, nt);
      for (int i = 1; i <= ndi; ++i) {
        k.TFirst(i, 1) = tf[i - 1];
        k.TLast(i, 1) = tl[i - 1];
        k.NT(i, 1) = nt[i - 1];
      }
      fequestintfromedw(period, distint(KeyEach));
    } else {
      distint(KeyEach) = crwlogicquest(individual) ? 1 : 0;
    }
    distint(KeyTTables) = crwlogicquest(ttables) ? 1 : 0;
    fequestrealfromedw(occcut, distreal(KeyOccCut));
    fequestrealfromedw(occind, distreal(KeyOccInd));
  }
  fequestremove(id);
}

}  // namespace vorn
