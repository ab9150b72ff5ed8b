/*
 * Finishes a model read from a SHELX instruction file. The counters are set first, then the atom
 * types are looked up by name for weight, radius, colour, dispersion terms and form factor, and
 * the space-group symbol comes last. The symmetry has to be stored beforehand, because the
 * counters derive the formula units from it and the loop divides by them.
 */
#include "exchange/shelxcompletion.h"

#include "crystal/scattering/atomdata.h"
#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "crystal/model/cm4.h"
#include "crystal/spacegroups/findsmbsg.h"
#include "exchange/importanomalous.h"
#include "crystal/model/molecp.h"
#include "crystal/model/scal.h"
#include "files/reflfiles/tubelines.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/symm.h"

namespace vorn {

void importcounters(int natoms) {
  cm4.NAtInd = cm4.NAtAll = cm4.NAtIndLen = natoms;
  cm4.NAtIndFr = 0;
  cm4.NAtIndPart.fill(0);
  cm4.NAtIndPart(1) = natoms;
  molecp.NMolec = molecp.NMolecLen = 0;
  molecp.NMolecPart.fill(0);
  cm4.MaxAdpOrder = 2;
  symm.SymmMultiplier = 0.f;
  scal.OverallADP = 0.f;
  scal.ExtPar.fill(0.f);
  // ICentro 1 doubles the operators: with two lattice vectors and four operators, 2 * 2 * 4 = 16.
  cabs.NUnits = (3 - symm.ICentro) * symm.NLattVec * symm.NSymm;
  cabs.NFormula = atomy.NAtFormula;
}

void shelxcompletion(int natoms, const ShelxDisp& disp) {
  const int kp = metrics.KPhase;
  importcounters(natoms);
  setlambda(atomy.Lambda(1));
  for (int t = 1; t <= atomy.NAtFormula; ++t) {
    const std::string name(usedpart(atomy.AtTypeFull(t, kp)));
    int ierr = 0;
    float value = 0.f;
    realfromatomfile(name, "atweight", value, 0, ierr);
    // The weight serves as the test of whether the name is known; the lookups after it may fail
    // singly and leave the stored value.
    if (ierr != 0) {
      fechybne(-1.f, -1.f, "wrong atom name in the \"sfac\" option", "", 0, 2);
      continue;
    }
    atomy.AtWeight(t, kp) = value;
    realfromatomfile(name, "atradius", value, 0, ierr);
    if (ierr == 0) atomy.AtRadius(t, kp) = value;
    std::string color(15, ' ');
    stringfromatomfile(name, "color", color, 0, ierr);
    if (ierr == 0) atomy.AtColor(t, kp) = color;
    // The first matching DISP record wins over importanomalous; d ends at n + 1 when none matches.
    int d = 1;
    while (d <= disp.n && !eqigcase(usedpart(disp.name[d].substr(0, 7)), name)) ++d;
    if (d <= disp.n) {
      atomy.FFra(t, kp) = disp.fp[d];
      atomy.FFia(t, kp) = disp.fpp[d];
    } else {
      importanomalous(name, name, atomy.FFra(t, kp), atomy.FFia(t, kp));
    }
    // From atoms per cell to atoms per formula unit, such as 64 / 16 = 4.
    if (cabs.NUnits > 0) cabs.FormulaCount(t, kp) /= static_cast<float>(cabs.NUnits);
    float coef[9];
    realafromatomfile(name, "Xray_form_factor_analytical", coef, 9, ierr);
    if (ierr == 0)
      for (int i = 0; i < 9; ++i) atomy.FFBasic(i + 2, t, kp) = coef[i];
  }
  cabs.NFormula = atomy.NAtFormula;
  std::string group(GroupSymbolLen, ' ');
  findsmbsgnamed(group, 1, 1);
  symm.GroupSymbol = tofield(group, GroupSymbolLen);
}

}  // namespace vorn
