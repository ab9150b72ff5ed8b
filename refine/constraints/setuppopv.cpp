/*
 * Builds one linear equation in the shared equation store and hands it to seteq. A single pass
 * over the atoms makes the first eligible one the dependent parameter, turns later ones into terms
 * and sums the starting values into the constant. A full store ends the routine after the heading
 * is listed.
 */
#include "refine/constraints/setuppopv.h"

#include <string>

#include "crystal/atoms.h"
#include "crystal/atoms/shiftkiat.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/units.h"
#include "refine/commands/equation.h"
#include "refine/constraints/seteq.h"
#include "toolkit/output/listing.h"

namespace vorn {

void setuppopv() {
  newln(2);
  unitwriterecord(units.ListingUnit, "");
  unitwriterecord(units.ListingUnit, "Automatic procedure for setting of electroneutrality will be applied");
  Equation& e = equation;
  if (e.NEq >= MxEq) return;
  const int n = ++e.NEq;
  e.EqConst(n) = 0.f;
  e.EqDep(n) = 0;
  e.EqNInd(n) = 0;
  e.EqOrthoFlag(n) = 0;
  e.EqDepAtom(n) = std::string(12, ' ');
  e.EqDepName(n) = tofield("Pv", 12);
  // Pv(1) = sum a(i)/a(1) Pv(i) at set-up - sum over the later atoms of a(i)/a(1) Pv(i).
  double constant = 0.;
  float f = 0.f;
  int terms = 0;
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    // Skipping non-positive Ai keeps the division for f defined and f nonzero once it is set.
    if (cm4.Ai(i) <= 0.f || cm4.MultOrder(i) <= 0) continue;
    int nw[MaxModKind], ends[10];
    for (int k = 1; k <= MaxModKind; ++k) nw[k - 1] = cm4.NWave(i, k);
    atomkeygroups(cm4.AdpType(i), cm4.AdpExtra(i), cm4.MultOrder(i), nw, ends);
    const int pv = ends[0] + 2;  // "Pc", then "Pv" after the static block
    const std::string name = tofield(usedpart(cm4.Atom(i)), 12);
    // f still zero means no dependent atom has been chosen. With Ai 0.5 then 1, f is 2 and the
    // second atom's coefficient is -2.
    if (f == 0.f) {
      f = 1.f / cm4.Ai(i);
      e.EqDepAtom(n) = name;
      e.EqDep(n) = pv;
    } else if (terms < MxEqTerms) {
      ++terms;
      e.EqIndAtom(terms, n) = name;
      e.EqIndName(terms, n) = tofield("Pv", 12);
      e.EqInd(terms, n) = pv;
      e.EqCoef(terms, n) = -f * cm4.Ai(i);
    }
    constant += static_cast<double>(f) * cm4.Ai(i) * cm4.Phason(i);
  }
  e.EqConst(n) = static_cast<float>(constant);
  e.EqNInd(n) = terms;
  seteq(n, n);
}

}  // namespace vorn
