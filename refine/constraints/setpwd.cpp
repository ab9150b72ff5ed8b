/*
 * Ties the powder parameters of each phase to what its crystal symmetry demands. setpwd makes a
 * phase current, then writes cell equations by crystal system, holds components of the modulation
 * vector and, for strain type 2, relates the strain terms. Cell equations go into the shared
 * equation table and are applied one at a time. units.ErrFlag is tested between the steps, and an
 * error ends the run before the next phase.
 */
#include "refine/constraints/setpwd.h"

#include <string>

#include "crystal/basic.h"
#include "crystal/model/keys.h"
#include "crystal/model/phaseswitch.h"
#include "files/reflfiles/pwdc.h"
#include "platform/maths/anhk.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/blocks/units.h"
#include "refine/constraints/atspec.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"
#include "refine/constraints/seteq.h"
#include "refine/constraints/sitesystem.h"

namespace vorn {

namespace {

// Places of the phase's powder slice.
enum Place { A = 42, B, C, Alpha, Beta, Gamma, Q1 = 48 };
constexpr int StrainFirst = 66, StrainCount = 15;

// A phase has 100 places counted from 1, and KiPwdFirst is place 1 of phase 1. Alpha, place 45, of
// phase 2 is therefore KiPwdFirst + 144.
int phasebase(int p) { return KiPwdFirst - 1 + 100 * (p - 1); }

std::string parname(int k) {
  std::string at, par;
  float v = 0.f, s = 0.f;
  kdoco(k, at, par, 0, v, s);
  return tofield(usedpart(par), 12);
}

// dep = constant (+ 1 x term when term > 0), checked and applied at once.
void cellequation(int p, int dep, float constant, int term = 0) {
  Equation& e = equation;
  if (e.NEq >= MxEq) return;
  const int n = ++e.NEq;
  const int base = phasebase(p);
  const std::string phase = tofield(usedpart(metrics.PhaseName(p)), 12);
  // Parameter numbers are stored negated here, for the dependent parameter and for the term.
  e.EqDep(n) = -(base + dep);
  e.EqDepAtom(n) = phase;
  e.EqDepName(n) = parname(base + dep);
  e.EqConst(n) = constant;
  e.EqOrthoFlag(n) = 0;
  e.EqNInd(n) = 0;
  if (term > 0) {
    e.EqNInd(n) = 1;
    e.EqInd(1, n) = -(base + term);
    e.EqCoef(1, n) = 1.f;
    e.EqIndAtom(1, n) = phase;
    e.EqIndName(1, n) = parname(base + term);
  }
  seteq(n, n);
}

// The number of index combinations of strain component c (rank 4): 4! / (n1! n2! n3!).
float multiplicity(int c) {
  int ind[4];
  indexc(c, 4, ind);
  int count[3] = {};
  for (int v : ind) ++count[v - 1];
  static const int fact[5] = {1, 1, 2, 6, 24};
  // Indices 1, 1, 2, 3 give counts 2, 1, 1 and so 24 / 2 = 12; four equal indices give 1.
  return 24.f / (fact[count[0]] * fact[count[1]] * fact[count[2]]);
}

// The strain coefficients restricted by the Laue group of the phase's own operators.
void strainequations(int p) {
  SiteSystem sys;
  sys.clear(StrainCount);
  float t[StrainCount * StrainCount];
  float mult[StrainCount];
  for (int c = 1; c <= StrainCount; ++c) mult[c - 1] = multiplicity(c);
  for (int j = 1; j <= symm.NSymm; ++j)
    for (int sign = 1; sign >= -1; sign -= 2) {
      float r[9];
      for (int c = 1; c <= 3; ++c)
        for (int row = 1; row <= 3; ++row) r[(c - 1) * 3 + row - 1] = sign * symm.SymmRot3(row, c, j, 1, p);
      // This matrix acts on tensor components. The scaling below makes it act on the coefficients,
      // for example with the factor 6 / 1 for row 1122 and column 1111.
      srotc(r, 4, t);
      // The terms are the coefficients of the monomials h^a k^b l^c, the tensor components
      // times their multiplicities.
      for (int c = 1; c <= StrainCount; ++c)
        for (int row = 1; row <= StrainCount; ++row)
          t[(c - 1) * StrainCount + row - 1] *= mult[row - 1] / mult[c - 1];
      sys.append(t, 0);
    }
  // Components count from 1, so the number passed is the one before the first strain parameter.
  sys.equations(phasebase(p) + StrainFirst - 1);
}

}  // namespace

void setpwd() {
  for (int p = 1; p <= metrics.NPhase; ++p) {
    restorephase(p);
    const int base = phasebase(p);
    const int code = symm.CrSystem;
    int s = code % 10;
    // System 5 shares the cell rules of 6: gamma at 120 and b = a. Code -5 takes the branch below,
    // with equal lengths and equal angles.
    if (s == 5) s = 6;
    if (code == -5) {
      cellequation(p, B, 0.f, A);
      cellequation(p, C, 0.f, A);
      cellequation(p, Beta, 0.f, Alpha);
      cellequation(p, Gamma, 0.f, Alpha);
    } else {
      if (s >= 2) {
        for (int angle = Alpha; angle <= Gamma; ++angle) {
          // The angle at the unique axis stays free: for axis 2, Beta - Alpha + 1 = 2 is skipped.
          if (s == 2 && angle - Alpha + 1 == symm.CrSystemAxis) continue;
          cellequation(p, angle, s == 6 && angle == Gamma ? 120.f : 90.f);
          if (units.ErrFlag != 0) return;
        }
        if (modul.NDimI == 1) {
          if (s == 2) {
            const int axis = symm.CrSystemAxis >= 1 && symm.CrSystemAxis <= 3 ? symm.CrSystemAxis : 2;
            // In a monoclinic cell the vector lies along the unique axis or in the plane across
            // it. A zero on the axis therefore holds that component, and a nonzero value holds the
            // other two.
            if (pwdc.PwdQ(axis, 1, p) == 0.f) {
              keys.Key(base + Q1 + axis - 1) = 0;
            } else {
              for (int c = 1; c <= 3; ++c)
                if (c != axis) keys.Key(base + Q1 + c - 1) = 0;
            }
          } else {
            for (int c = 1; c <= 3; ++c)
              if (pwdc.PwdQ(c, 1, p) == 0.f) keys.Key(base + Q1 + c - 1) = 0;
          }
        }
      }
      // With s = 3 the right angles are the only cell equations; s = 7 ends with three angle and
      // two length equations.
      if (s >= 4) cellequation(p, B, 0.f, A);
      if (s == 7) cellequation(p, C, 0.f, A);
    }
    if (units.ErrFlag != 0) return;
    if (pwdc.PrefOr <= 0) {
      pwdc.PrefSum = 0.f;
      pwdc.PrefSumPhase(p) = 0.f;
    }
    if (pwdc.Strain == 2 && s != 1) strainequations(p);
    if (units.ErrFlag != 0) return;
  }
}

}  // namespace vorn
