/*
 * Prepares the current phase, metrics.KPhase, for the structure-factor calculation and describes
 * it in the listing. The routines work together through global blocks: refmodulationsetup settles
 * the method in cmdref and the integration points in klicer and intgrid, and refmethodlines prints
 * from the same cmdref entry, so the set-up has to come before it. f000sum does the summing for
 * reff000, which stores and lists the result. A reported error sets units.ErrFlag and the routine
 * returns normally, so the caller has to test the flag.
 */
#include "refine/run/phasesetup.h"

#include <cmath>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cm4.h"
#include "crystal/model/commen.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/maths/gauleg.h"
#include "crystal/model/molecp.h"
#include "crystal/model/ortho.h"
#include "crystal/modulation/setor.h"
#include "crystal/symmetry/setsymmwaves.h"
#include "crystal/model/waves.h"
#include "files/commands/keywordtables.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "crystal/model/symm.h"
#include "platform/blocks/units.h"
#include "refine/sf/accur.h"
#include "refine/sf/cm4sup.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/constraints/runtext.h"
#include "refine/sf/sfcalc.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

constexpr int MaxSupercellAtoms = 50000;

// Raises ErrFlag but does not leave the calling routine, which has to return by itself straight
// after.
void stop(const std::string& line1, const std::string& line2, bool tolisting) {
  fechybne(-1.f, -1.f, line1, line2, tolisting ? 1 : 0, 2);
  units.ErrFlag = 1;
}

bool commensurate() { return commen.ICommen > 0; }

void gridlimit() {
  stop("the maximal number of" + std::to_string(MaxGridPoints) + " grid points exceeded", "", true);
}

// The combination of the modulation vectors of wave i, as "q(1)-2q(2)".
std::string wavetext(int i, int d, int kp) {
  // Zero components are skipped and a factor of 1 is not written. Components 1 and -2 give
  // "q(1)-2q(2)"; the first term gets no plus because t is still empty.
  std::string t;
  for (int j = 1; j <= d; ++j) {
    const int k = waves.KWave(j, i, kp);
    if (k == 0) continue;
    if (k < 0) t += '-';
    else if (!t.empty()) t += '+';
    if (std::abs(k) != 1) t += std::to_string(std::abs(k));
    t += "q(" + std::to_string(j) + ")";
  }
  return t;
}

void listwaves(int d, int kp) {
  runline("Up to " + std::to_string(MaxWave) + " following harmonic waves can be used to describe modulation");
  std::string line;
  for (int i = 1; i <= MaxWave; ++i) {
    // Each wave takes 27 columns. Three waves make 81 and pass the test; four make 108 and are
    // written out before the fifth is added, so a full line holds four.
    if (static_cast<int>(line.size()) + 1 > 100) {
      runline(line);
      line.clear();
    }
    std::string f = "wave#" + std::to_string(i) + (i < 10 ? " " : "") + ": " + wavetext(i, d, kp);
    f.resize(27, ' ');
    line += f;
  }
  if (!std::string(usedpart(line)).empty()) runline(line);
}

// A set whose atom number is out of range is listed with phase 1, or with the only phase there is.
// An AtPhase below 1 counts as phase 1.
bool ownedbyphase(int set, int kp) {
  const int a = ortho.OrthoAt(set);
  if (a > 0 && a <= cm4.NAtAll) return std::max(1, cm4.AtPhase(a)) == kp;
  return metrics.NPhase <= 1 || kp == 1;
}

void listorthosets(int kp) {
  for (int s = 1; s <= ortho.NOrtho; ++s) {
    if (!ownedbyphase(s, kp)) continue;
    newln(3);
    unitwriterecord(units.ListingUnit, "");
    std::string head;
    recwrite("('Orthogonalized set functions based on x40=',f9.6,' and delta=',f9.6)",
             {ortho.OrthoX40(s), ortho.OrthoDelta(s)}, head);
    unitwriterecord(units.ListingUnit, head + " for modulations of atom " + std::string(usedpart(ortho.OrthoName(s))));
    unitwriterecord(units.ListingUnit, "");
    // Function k takes the terms 1 to k of its matrix row. The state that seldal advances starts
    // from zero again for every function, and the first term is printed as a bare constant.
    for (int k = 1; k <= ortho.OrthoN(s); ++k) {
      std::string line = "ortho#" + std::to_string(k - 1) + (k - 1 < 10 ? " " : "");
      line.resize(8, ' ');
      line += '=';
      int i = 0, c = 0, isc = 0, iw = 0;
      for (int l = 1; l <= k && seldal(&ortho.OrthoUse(1, s), i, c, isc, iw); ++l) {
        const float coef = ortho.OrthoMat(k, l, s);
        std::string term;
        recwrite("(f8.3)", {coef}, term);
        // f8.3 writes no plus, so one goes into the blank before the number: 0.25 becomes
        // "+0.250". The limit is half a unit of the last printed decimal.
        if (l > 1 && !(coef < -0.0005f)) {
          const std::size_t b = term.find_first_not_of(' ');
          if (b != std::string::npos && b > 0) term[b - 1] = '+';
        }
        if (l > 1) {
          std::string m;
          recwrite("(i2)", {2 * waves.KWave(1, iw, kp)}, m);
          term += std::string(isc == 1 ? "*cos(" : "*sin(") + m + "*pi*x4)";
        }
        if (line.size() + term.size() > 120) {
          runline(line);
          // Seventeen blanks are the 9 columns of the head and the 8 of the constant, so a
          // continued line starts below the second term.
          line = std::string(17, ' ');
        }
        line += term;
      }
      runline(line);
    }
  }
}

long long supercellatoms(int kp) {
  long long n = 0;
  const int ncomp = std::max(comp.NComp, 1);
  for (int part = 1; part <= ncomp; ++part) {
    long long atoms = 0;
    for (int i = 1; i <= cm4.NAtAll; ++i)
      if (std::max(1, cm4.AtPhase(i)) == kp && std::max(1, cm4.AtPart(i)) == part) ++atoms;
    // The first factor is cast so that the whole product is formed in 64 bits; an int could
    // overflow before the limit is tested.
    n += static_cast<long long>(klicer.NGrid(1, part, kp)) * klicer.NGrid(2, part, kp) * klicer.NGrid(3, part, kp) * atoms;
  }
  return n;
}

}  // namespace

void refmodulationsetup() {
  const int kp = metrics.KPhase, d = modul.NDimI;
  if (d <= 0) return;
  // A reference, not a copy: the method forced or limited below stays in the commands, where
  // refmethodlines reads it.
  int& method = cmdref.IntValue(RefMethod);
  const int grid = cmdref.IntValue(RefGrid);
  const int ncomp = std::max(comp.NComp, 1);
  setsymmwaves();
  if (commensurate()) {
    for (int part = 1; part <= ncomp; ++part) {
      float prod = 1.f;
      for (int i = 1; i <= 3; ++i) {
        klicer.NGrid(i, part, kp) = std::max(commen.NCommen(i, part, kp), 1);
        prod *= static_cast<float>(klicer.NGrid(i, part, kp));
      }
      // Every cell of the supercell counts equally: 2 x 1 x 3 cells give six points of weight 1/6.
      cm4sup.PointWeight(part, kp) = 1.f / prod;
    }
    // The points are the cells themselves, whatever method was asked for. The value 1 also makes
    // the supercell check at the end apply.
    method = 1;
    // The check reads the keyword, as for an incommensurate phase.
    if (grid > MaxGridPoints) {
      gridlimit();
      return;
    }
  } else {
    // Directions beyond the modulation dimension keep one point, so products over all three stay
    // right: d = 2 with grid 8 gives 8, 8, 1.
    for (int i = 1; i <= 3; ++i) klicer.NGrid(i, 1, kp) = 1;
    for (int i = 1; i <= d; ++i) klicer.NGrid(i, 1, kp) = grid;
    method = std::min(method, 2);
    // Equidistant points need grid + 1 places in a column of MaxGridPoints.
    if (method > 0 && (grid > MaxGridPoints || (method == 2 && grid + 1 > MaxGridPoints))) {
      gridlimit();
      return;
    }
    if (method == 0) {
      // A refusal ends the set-up before the wave and function lists are written.
      if (!besselallowed()) return;
      setaccur(cmdref.RealValue(RefDiff));
    } else {
      for (int j = 1; j <= d; ++j) {
        const int n = klicer.NGrid(j, 1, kp);
        if (method == 1) {
          gauleg(0.f, 1.f, &intgrid.X(1, j, kp), &intgrid.W(1, j, kp), n);
          if (units.ErrFlag != 0) return;
        } else {
          const float h = 1.f / static_cast<float>(n);
          // Grid 4 gives h = 0.25 and the five points 0, 0.25, 0.5, 0.75 and 1. NGrid becomes 5,
          // the number the supercell check multiplies, while n stays the number of steps.
          klicer.NGrid(j, 1, kp) = n + 1;
          for (int k = 1; k <= n + 1; ++k) {
            intgrid.X(k, j, kp) = static_cast<float>(k - 1) * h;
            intgrid.W(k, j, kp) = h;
          }
        }
      }
      // Copied only after the loop above, because the equidistant method has raised NGrid of part
      // 1 by one.
      for (int part = 2; part <= ncomp; ++part)
        for (int i = 1; i <= 3; ++i) klicer.NGrid(i, part, kp) = klicer.NGrid(i, 1, kp);
      for (int part = 1; part <= ncomp; ++part) cm4sup.PointWeight(part, kp) = 1.f;
    }
  }
  listwaves(d, kp);
  listorthosets(kp);
  if (method > 0) {
    // With 4096 grid points, 12 atoms give 49152 and pass, 13 give 53248 and stop the run.
    const long long n = supercellatoms(kp);
    if (n > MaxSupercellAtoms) {
      stop("the maximal number of " + std::to_string(MaxSupercellAtoms) + " atoms in the supecell exceeded - " +
               std::to_string(n),
           "Select a smaller grid or use Bessel method", false);
      return;
    }
  }
}

// An atom i whose type is out of range ends the sum with the code -1 - i, so atom 3 returns -4.
float f000sum() {
  const int kp = metrics.KPhase;
  const int ntypes = atomy.NAtFormulaPhase(kp) > 0 ? atomy.NAtFormulaPhase(kp) : atomy.NAtFormula;
  // f(0) of every type: the form factors at sin(th)/lambda = 0.
  SfWork w = serialwork();
  // refl.sinthl is shared state, so it is put back as soon as setformf has worked with the zero.
  const float keep = refl.sinthl;
  refl.sinthl = 0.f;
  setformf(w);
  refl.sinthl = keep;
  double sum = 0.0;
  for (int i = 1; i <= cm4.NAtAll; ++i) {
    if (std::max(1, cm4.AtPhase(i)) != kp) continue;
    const int t = cm4.AtType(i);
    if (t < 1 || t > ntypes) return -1.f - static_cast<float>(i);
    const int part = std::max(1, cm4.AtPart(i));
    double v = cm4.Ai(i);
    const float vpart = metrics.CellVolume(part, kp);
    // Refers the content of a composite part to the cell of part 1: a part with half that volume
    // counts twice. A zero volume leaves the weight alone.
    if (vpart > 0.f) v *= metrics.CellVolume(1, kp) / vpart;
    // A crenel's a0 is its width.
    if (modul.NDimI > 0 && cm4.NWave(i, 1) > 0) v *= cm4.A0(i);
    sum += v * (atomy.Radiation == 2 ? atomy.FFn(t, kp) : (*w.f0)(t));
  }
  // Four operators with ICentro 1 and two lattice vectors multiply the sum by 4 * 2 * 2 = 16.
  const int m = (symm.ICentro == 1 ? 2 : 1) * std::max(symm.NLattVec, 1);
  return static_cast<float>(sum * symm.NSymm * m);
}

void reff000() {
  const int kp = metrics.KPhase;
  // Cleared first, so that a phase that fails keeps 0 and not an earlier value.
  refl.f000(kp) = 0.f;
  const float f = f000sum();
  if (f < 0.f) {
    // Undoes the code of f000sum: -4 gives atom 3.
    const int i = static_cast<int>(std::lround(-f - 1.f));
    stop("form factor for atom \"" + std::string(usedpart(cm4.Atom(i))) + "\" not defined", "", true);
    return;
  }
  refl.f000(kp) = f;
  newln(2);
  unitwriterecord(units.ListingUnit, "");
  std::string s;
  recwrite("('F(000) =',f8.0)", {f}, s);
  unitwriterecord(units.ListingUnit, s);
}

void refmethodlines() {
  const int kp = metrics.KPhase;
  if (modul.NDimI <= 0) return;
  newln(2);
  unitwriterecord(units.ListingUnit, "");
  std::string s;
  if (commensurate()) {
    recwrite("('Commensurate modification in supercell ',i2,'a ',i2,'b ',i2,'c section t=',3f10.6)",
             {commen.NCommen(1, 1, kp), commen.NCommen(2, 1, kp), commen.NCommen(3, 1, kp),
              recarr(&commen.TZero(1, 1, kp), modul.NDimI)},
             s);
    unitwriterecord(units.ListingUnit, s);
    comsym(kp, 1);
    return;
  }
  // The set-up has limited the method to 2 at most, so the last branch is the equidistant grid.
  // The number printed is the keyword, not NGrid with its extra point.
  const int method = cmdref.IntValue(RefMethod);
  if (method == 0)
    recwrite("('Structure factors calculated by Bessel function expansion; accuracy : ',f10.8)",
             {cmdref.RealValue(RefDiff)}, s);
  else if (method == 1)
    recwrite("('Structure factors calculated by Gaussian integration; number of grids : ',i3)",
             {cmdref.IntValue(RefGrid)}, s);
  else
    recwrite("('Structure factors calculated by FFT integration; number of grids : ',i3)", {cmdref.IntValue(RefGrid)}, s);
  unitwriterecord(units.ListingUnit, s);
}

void refmolpointgroups() {
  const int kp = metrics.KPhase;
  for (int m = 1; m <= molecp.NMolec; ++m) {
    if (std::max(1, molecp.MolPhase(m)) != kp || molecc.MolPgN(m) <= 1) continue;
    std::string pg(usedpart(molecp.PointGroup(m)));
    if (!pg.empty() && pg.back() == '*') pg.pop_back();
    newln(4);
    const int u = units.ListingUnit;
    unitwriterecord(u, "");
    unitwriterecord(u, "The molecule " + std::string(usedpart(molecp.MolName(m))) + " has the local point group " + pg);
    unitwriterecord(u, "");
    unitwriterecord(u, "The following additional operators will be applied on each atoms of the molecule :");
    std::string rows[3];
    auto flush = [&] {
      newln(4);
      unitwriterecord(u, "");
      for (auto& r : rows) {
        unitwriterecord(u, std::string(usedpart(r)));
        r.clear();
      }
    };
    for (int k = 2; k <= molecc.MolPgN(m); ++k) {
      // An operator takes 28 columns, so three (84) fill a block and the fourth flushes it.
      // Operators 2 to 6 give a block of three and one of two.
      if (rows[0].size() + 28 > 99) flush();
      for (int i = 1; i <= 3; ++i) {
        std::string f;
        recwrite("('|',3f8.5,'|')", {molecc.MolPgRot(i, 1, k, m), molecc.MolPgRot(i, 2, k, m), molecc.MolPgRot(i, 3, k, m)}, f);
        f.resize(28, ' ');
        rows[i - 1] += f;
      }
    }
    if (!rows[0].empty()) flush();
  }
}

}  // namespace vorn
