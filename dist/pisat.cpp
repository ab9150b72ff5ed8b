/*
 * Turns the selection names into flags for each atom and then lists the atoms with their
 * coordinates. The atom list is completed first, since the flags are indexed by atom number;
 * selections, expansion copies and the removal of atoms follow in that order. The listing loop
 * also changes the model, because rounding is applied to the shared coordinates as each row is
 * prepared.
 */
#include "dist/pisat.h"

#include <cmath>
#include <string>

#include "crystal/atoms/addspec.h"
#include "crystal/model/cm4.h"
#include "crystal/atoms/ktat.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/metrics/tensors.h"
#include "dist/dist.h"
#include "dist/inclat.h"
#include "dist/nactidist.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/konst.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// Limits the message about unknown names to one per run of pisat(), which clears it at the start.
bool warned = false;

void missing(const std::string& name) {
  if (warned) return;
  warned = true;
  fechybne(-1.f, -1.f, "Atom \"" + std::string(usedpart(name)) + "\" selected for calculation not present in the structure",
           "It may exist more spurious atoms but only first one is indicated", 0, 3);
}

// Expects flags to be 0 on entry. A plain name sets the flag of one atom, while a pattern with "*"
// adds its matches to those already set, so "O1" followed by "C*" keeps O1.
void applyselection(int nsel, const Arr1<std::string, MaxDistSel>& names, Arr1<int, MaxAtAll>& flags) {
  const int n = std::min(cm4.NAtAll, MaxAtAll);
  for (int s = 1; s <= nsel; ++s) {
    const std::string name(usedpart(names(s)));
    if (name.find('*') == std::string::npos) {
      int i = ktat(&cm4.Atom(1), n, name);
      // A name that is not found is tried again with an apostrophe, "O1" as "O1'". Cutting to 7
      // characters keeps the result within the 8 of a stored name.
      if (i < 1) i = ktat(&cm4.Atom(1), n, name.substr(0, std::min<std::size_t>(name.size(), 7)) + "'");
      if (i < 1) {
        missing(name);
        continue;
      }
      // An atom found in another phase gets 0 without a message.
      flags(i) = cm4.AtPhase(i) == metrics.KPhase ? 1 : 0;
      continue;
    }
    for (int i = 1; i <= n; ++i) {
      std::string atom(usedpart(cm4.Atom(i)));
      uprat(atom);
      const bool match = eqwild(atom, name);
      flags(i) = cm4.AtPhase(i) == metrics.KPhase && (flags(i) != 0 || match) ? 1 : 0;
    }
  }
}

// newln() is told of the line before it is written; its count has to match the records that
// follow, as with the 3 for the heading.
void put(std::string_view line) {
  newln(1);
  unitwriterecord(units.ListingUnit, line);
}

}  // namespace

void pisat() {
  Kliced& k = kliced;
  warned = false;
  const bool allcentral = k.NCentralSel < 1;
  const bool allneighbour = k.NNeighbourSel < 1;
  inclat();
  if (units.ErrFlag != 0) return;
  addspec();
  if (units.ErrFlag != 0) return;
  // The count is taken after inclat() because peaks may have joined the atom list.
  const int n = std::min(cm4.NAtAll, MaxAtAll);
  for (int i = 1; i <= n; ++i) {
    k.CentralFlag(i) = allcentral ? 1 : 0;
    k.NeighbourFlag(i) = allneighbour ? 1 : 0;
  }
  if (k.NCentralSel > 0) {
    // Naming central atoms overrides the value of this keyword from the command file.
    distint(KeyFullCoor) = 1;
    applyselection(k.NCentralSel, k.CentralSel, k.CentralFlag);
  }
  if (k.NNeighbourSel > 0) applyselection(k.NNeighbourSel, k.NeighbourSel, k.NeighbourFlag);
  // Atoms of the commensurate expansion take the flags of the atoms they were made from.
  if (k.NAtExpandFirst > 0) {
    int slot = k.NAtExpandFirst;
    for (int g = 1; g <= k.ExpandOperators; ++g)
      for (int i = 1; i <= k.NAtBeforeExpand; ++i) {
        // Atoms of other phases have no copies, so they must not use up a slot or all later flags
        // would shift.
        if (cm4.AtPhase(i) != metrics.KPhase) continue;
        if (slot > n) break;
        k.CentralFlag(slot) = k.CentralFlag(i);
        k.NeighbourFlag(slot) = k.NeighbourFlag(i);
        ++slot;
      }
  }
  // Runs after the flags are complete, since it takes atoms out of them.
  deleq();
  if (units.ErrFlag != 0) return;
  restorephase(metrics.KPhaseBasic);
  const bool asb = cm4.AdpInB != 0;
  newln(3);
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, std::string(38, ' ') + "fractional" + std::string(36, ' ') + "cartesian");
  std::string heading;
  recwrite(asb ? "(' no',2x,'atom',10x,'xf',8x,'yf',8x,'zf',5x,'sigxf',5x,'sigyf',5x,'sigzf',8x,'x',8x,'y',8x,'z',6x,'Biso')"
               : "(' no',2x,'atom',10x,'xf',8x,'yf',8x,'zf',5x,'sigxf',5x,'sigyf',5x,'sigzf',8x,'x',8x,'y',8x,'z',6x,'Uiso')",
           {}, heading);
  unitwriterecord(units.ListingUnit, heading);
  const int rnd = distint(KeyRound);
  for (int i = 1; i <= n; ++i) {
    // Skipped atoms leave gaps in the numbering, as the first column is the atom index.
    if (cm4.AtPhase(i) != metrics.KPhase || cm4.AtType(i) <= 0) continue;
    float x[3], su[3];
    for (int c = 1; c <= 3; ++c) {
      // The s.u. is kept before round() overwrites it, so the table shows rounded coordinates
      // beside unrounded s.u.
      angles.SigSaved(c, i) = csm4.sAtX(c, i);
      su[c - 1] = csm4.sAtX(c, i);
      if (rnd != 0) {
        const float before = disuhl.X0(c, i);
        round(disuhl.X0(c, i), csm4.sAtX(c, i), rnd);
        // AtX moves by the same amount as X0, which preserves the difference between them.
        cm4.AtX(c, i) += disuhl.X0(c, i) - before;
      }
      x[c - 1] = disuhl.X0(c, i);
    }
    float biso = 0.f, sbiso = 0.f;
    if (cm4.AdpType(i) == 1) {
      biso = cm4.Beta(1, i);
      sbiso = csm4.sBeta(1, i);
      if (!asb) {
        // The isotropic parameter is held as B and divided by 8 pi squared to give U: 2.37 becomes
        // about 0.030.
        biso /= konst.EightPiSq;
        sbiso /= konst.EightPiSq;
      }
    } else {
      boueq(&disuhl.Beta0(1, i), &csm4.sBeta(1, i), asb ? 1 : 0, biso, sbiso, 1);
    }
    float cart[3];
    for (int r = 1; r <= 3; ++r) {
      cart[r - 1] = 0.f;
      for (int c = 1; c <= 3; ++c) cart[r - 1] += metrics.OrthoMat(r, c, 1, metrics.KPhase) * x[c - 1];
    }
    // The s.u. is printed in units of the last decimal of the value. With four decimals for U,
    // 0.0012 gives 12; with two for B, 0.05 gives 5.
    const int isu = static_cast<int>(std::lround(sbiso * (asb ? 100.f : 10000.f)));
    std::string line;
    recwrite(asb ? "(i3,2x,a8,a1,1x,a1,6f10.6,3f9.4,f6.2,'(',i3,')')"
                 : "(i3,2x,a8,a1,1x,a1,6f10.6,3f9.4,f8.4,'(',i3,')')",
             {i, cm4.Atom(i), std::string(k.CentralFlag(i) == 1 ? "+" : "-"),
              std::string(k.NeighbourFlag(i) == 1 ? "+" : "-"), recarr(x, 3), recarr(su, 3), recarr(cart, 3),
              biso, isu},
             line);
    put(line);
  }
}

}  // namespace vorn
