// Application of the shifts of a cycle: every refinable quantity in the order of the global
// parameter vector gets its damped shift and new s.u. and a cell of the change list; then
// the warnings, the constraints and the new structure files.
#include <cmath>
#include <string>

#include "crystal/atoms.h"
#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/symmetry/comsym.h"
#include "crystal/molec.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/m40/iom40.h"
#include "files/commands/keywordtables.h"
#include "files/records/m40replace.h"
#include "files/reflfiles/pwdc.h"
#include "platform/maths/anhk.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/strings/records.h"
#include "platform/blocks/units.h"
#include "refine/solve/inver.h"
#include "refine/pass/normalmatrix.h"
#include "refine/solve/refcellvolume.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/commands/refrestraints.h"
#include "refine/constraints/lebailkeys.h"
#include "refine/constraints/refsetkeep.h"
#include "refine/constraints/refsetmatrixlimits.h"
#include "refine/constraints/seteq.h"
#include "refine/constraints/setres.h"
#include "refine/solve/zmena.h"

namespace vorn {

namespace {

bool powder() { return baskeys.PowderData != 0; }
bool lebail() { return cmdref.IntValue(RefDoLeBail) != 0; }

int listingunit() { return units.ListingUnit; }

// The same walk writes the final values: cells of the present value and s.u., two lines a
// block, in the block structure of the change list.
bool finalvalues = false;

// Both walks fill their cells through the same code, so the flag alone picks the writer of the
// block: tiskfinal for the two-line final values, tisk for the change list.
void print() {
  if (finalvalues) tiskfinal();
  else tisk();
}

// One overall parameter at global number g; the value is shown times factor.
void entry(std::string name, float& value, float& su, int g, const std::string& owner = std::string(),
           float factor = 1.f) {
  if (finalvalues) {
    pridej(value * factor, su, venc.Line(1), venc.Line(2));
    return;
  }
  // Global numbers start at 1 but zmena is given the number before the parameter, so scale1 is
  // passed with index 0. zmena works on the scaled copy in shown, and the result is divided by the
  // same factor before it is stored, so the model keeps its own units. A stored 0.0004 with factor
  // 10000 is handled as 4.
  int index = g - 1;
  float shown = value * factor;
  zmena(name, shown, su, 2, owner, index, factor);
  value = shown / factor;
}

// Takes the running count of cells from 1 and closes a block after each tenth cell. Loops whose
// length may be a multiple of ten finish with flush or a test of their own.
void wrapat(int count) {
  if (count % 10 == 0) print();
}

// The first ten columns belong to the title, so a column above 10 means that the block holds at
// least one cell. With 15 strain terms wrapat prints the first ten and this prints the other five;
// after exactly ten nothing is left to print.
void flush() {
  if (zmeny.Column > 10) print();
}

void scales() {
  // The factor of powder scales is 100 squared. While the scales are held as squares it matches
  // the factor 100 that inverunsquarescales applies after the root: 0.0004 is listed as 4, and
  // later becomes 0.02 times 100, which is 2.
  const float factor = powder() ? 10000.f : 1.f;
  const int ns = scal.FracBase;
  for (int i = 1; i <= ns; ++i) {
    entry("scale" + std::to_string(i), scal.Scale(i), scals.sScale(i), i, std::string(), factor);
    wrapat(i);
  }
  print();
}

// Walks the twin or phase fractions. Fraction i from 2 on has the global number FracBase + i - 1,
// directly behind the scales; fraction 1 has none. NFractions is set even when there is only one
// fraction and nothing is listed.
void fractions() {
  const int count = std::max(twin.NTwin, metrics.NPhase);
  twin.NFractions = count;
  if (count <= 1) return;
  // The first fraction is 1 minus the others: before their shifts in the change list, after
  // their last ones (as the file reads back) in the final values, whose s.u. stays.
  float rest = 1.f;
  for (int i = 2; i <= count; ++i) rest -= scal.TwVol(i);
  scal.TwVol(1) = rest;
  if (!finalvalues) scals.sTwVol(1) = 0.f;
  const std::string stem = twin.NTwin >= 2 ? "twvol" : "phvol";
  const int base = scal.FracBase;
  float var = 0.f;
  for (int i = 1; i <= count; ++i) {
    if (i == 1 && finalvalues) {
      entry(stem + "1", scal.TwVol(1), scals.sTwVol(1), base + 1);
    } else if (i == 1) {
      // The first fraction is 1 minus the others: no global number, no change.
      const int saved = keys.Key(base + 1);
      // FracBase + 1 is really the number of fraction 2. Its key is set to 0 for this one call so
      // that fraction 1 is listed as a fixed value, and must be put back before the loop reaches
      // fraction 2.
      keys.Key(base + 1) = 0;
      entry(stem + "1", scal.TwVol(1), scals.sTwVol(1), base + 1);
      keys.Key(base + 1) = saved;
    } else {
      entry(stem + std::to_string(i), scal.TwVol(i), scals.sTwVol(i), base + i - 1);
      var += scals.sTwVol(i) * scals.sTwVol(i);
    }
    wrapat(i);
  }
  // The s.u. of the first fraction is the root of the summed squares of the others, without their
  // covariances: 0.003 and 0.004 give 0.005. It is set after the loop, so the change list shows 0
  // and the final values show this result.
  if (!finalvalues) scals.sTwVol(1) = std::sqrt(var);
  print();
}

std::string blocksuffix(int b) { return atomy.NRad > 1 ? "#" + std::to_string(b) : std::string(); }

void extinction() {
  const int iext = cmdref.IntValue(RefIExt);
  if (iext <= 0) return;
  static const char* const pairs[6] = {"11", "22", "33", "12", "13", "23"};
  const int itypex = cmdref.IntValue(RefITypeX);
  for (int b = 1; b <= atomy.NRad; ++b) {
    // Each block owns 12 numbers: slots 1 to 6 hold rho and 7 to 12 hold g. Block 1 covers 501 to
    // 512 and block 2 starts at 513. An isotropic parameter uses the first slot of its half, 1 or
    // 7.
    const int base = 500 + 12 * (b - 1);
    auto one = [&](const std::string& name, int slot) {
      entry(name + blocksuffix(b), scal.ExtPar(slot, b), scals.sExtPar(slot, b), base + slot);
    };
    if (itypex == 2) {
      if (iext == 1) one("rho iso", 1);
      else
        for (int c = 1; c <= 6; ++c) one(std::string("rho") + pairs[c - 1], c);
    } else if (iext == 1) {
      if (itypex == 3) {
        one("rho iso", 1);
        print();
      }
      one("g iso", 7);
    } else {
      for (int c = 1; c <= 6; ++c) one(std::string("g") + pairs[c - 1], 6 + c);
    }
    print();
  }
}

void anomalous() {
  if (atomy.RefOfAnom == 0) return;
  const int phase = metrics.KPhase >= 1 ? metrics.KPhase : 1;
  const int ntypes = atomy.NAtFormula;
  for (int b = 1; b <= atomy.NRad && b <= MaxRad; ++b) {
    // Each block owns 40 numbers, f' in the first 20 and f" in the last 20. Type 3 of block 2 has
    // its f' at 6543 and its f" at 6563.
    const int base = 6500 + 40 * (b - 1);
    for (int second = 0; second < 2; ++second) {
      for (int t = 1; t <= ntypes && t <= MaxAtType; ++t) {
        const std::string type(usedpart(atomy.AtTypeFull(t, phase).substr(0, 7)));
        const std::string name = std::string(second ? "f\"(" : "f'(") + type + ")" + blocksuffix(b);
        if (second) entry(name, atomy.FDoublePrime(t, b), scals.sFDoublePrime(t, b), base + 20 + t);
        else entry(name, atomy.FPrime(t, b), scals.sFPrime(t, b), base + t);
        wrapat(t);
      }
      // With exactly ten types wrapat has already printed the block, so a second print is left
      // out.
      if (ntypes != 10) print();
    }
  }
}

// Powder parameter i of the group starting at start, in the current phase.
void pwdentry(const std::string& name, float& v, float& s, int start, int i, bool perphase) {
  // The global number is formed for the current phase, so restorephase must have selected the
  // phase before its parameters are entered.
  const int g = pwdparameterkey(start, i, metrics.KPhase);
  entry(name, v, s, g, perphase ? metrics.PhaseName(metrics.KPhase) : std::string());
}

void powderphase(int ph) {
  restorephase(ph);
  if (!finalvalues) venc.Line(1) = tofield(metrics.PhaseName(ph), VencLength);
  std::string& values = finalvalues ? venc.Line(1) : venc.Line(2);
  std::string& sus = finalvalues ? venc.Line(2) : venc.Line(3);
  // Called before the cell entries, so in the change list volume and density belong to the cell
  // before its shifts. In the final values they belong to the final cell.
  refcellvolume();
  static const char* const cell[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 1; i <= 6; ++i) pwdentry(cell[i - 1], pwdc.PwdCell(i, ph), pwdc.PwdCellEsd(i, ph), pwdc.ICellPwd, i, true);
  if (!finalvalues) vencput(venc.Line(1), zmeny.Column, "   Volume");
  pridej(pwdc.CellVolPwd, pwdc.CellVolPwdS, values, sus);
  float rho = 0.f, srho = 0.f;
  refdensity(pwdc.CellVolPwd, pwdc.CellVolPwdS, rho, srho);
  // Only the change-list walk stores the density in phasemass; the final-values walk just lists
  // it.
  if (!finalvalues) {
    phasemass.Density(ph) = rho;
    phasemass.DensityS(ph) = srho;
    vencput(venc.Line(1), zmeny.Column, "   Density");
  }
  pridej(rho, srho, values, sus);
  print();
  // Component c of vector j is number 3(j - 1) + c of its group, so the first component of the
  // second vector is number 4. The name gets the vector number only when there are several
  // vectors: q1 for a single one, q12 for component 1 of vector 2.
  const int nvec = modul.NDim - 3;
  for (int j = 1; j <= nvec; ++j) {
    for (int c = 1; c <= 3; ++c)
      pwdentry("q" + std::to_string(c) + (nvec > 1 ? std::to_string(j) : std::string()), pwdc.PwdQ(c, j, ph),
               pwdc.PwdQS(c, j, ph), pwdc.IQuPwd, 3 * (j - 1) + c, true);
    print();
  }
  // Shape 1 has the Gaussian terms, 2 the Lorentzian ones and 3 both, so the two tests overlap on
  // purpose.
  const int shape = pwdc.ProfFun;
  if (shape == 1 || shape == 3) {
    static const char* const g[4] = {"GU", "GV", "GW", "GP"};
    for (int i = 1; i <= 4; ++i) pwdentry(g[i - 1], pwdc.GaussPar(i, ph), pwdc.GaussParS(i, ph), pwdc.IGaussPwd, i, true);
    print();
  }
  if (shape == 2 || shape == 3) {
    static const char* const l[3] = {"LX", "LXe", "LY"};
    for (int i = 1; i <= 3; ++i)
      pwdentry(l[i - 1], pwdc.LorentzPar(i, ph), pwdc.LorentzParS(i, ph), pwdc.ILorentzPwd, i, true);
    // The last Lorentzian cell is either slot 5 or slot 4. The slot not chosen is not entered and
    // therefore gets no shift in this walk.
    if (pwdc.Strain == 2 && shape == 3)
      pwdentry("Dzeta", pwdc.LorentzPar(5, ph), pwdc.LorentzParS(5, ph), pwdc.ILorentzPwd, 5, true);
    else
      pwdentry("LYe", pwdc.LorentzPar(4, ph), pwdc.LorentzParS(4, ph), pwdc.ILorentzPwd, 4, true);
    print();
  }
  if (pwdc.Strain == 2) {
    for (int i = 1; i <= 15; ++i) {
      std::string code;
      ntostrainstring(i, code);
      pwdentry("St" + code, pwdc.StrainPar(i, ph), pwdc.StrainParS(i, ph), pwdc.IStrainPwd, i, true);
      wrapat(i);
    }
    flush();
  }
  if (pwdc.Asymm > 0) {
    // The lower bound keeps the two named terms of type 3 in the list even when NAsymPar is 0;
    // other types have at least one term. MaxAsymPar caps the count at the size of the array.
    const int n = std::min(MaxAsymPar, std::max(pwdc.NAsymPar, pwdc.Asymm == 3 ? 2 : 1));
    for (int i = 1; i <= n; ++i) {
      const std::string name = pwdc.Asymm == 3 && i <= 2 ? (i == 1 ? "S/L" : "H/L") : "asym" + std::to_string(i);
      pwdentry(name, pwdc.AsymPar(i, ph), pwdc.AsymParS(i, ph), pwdc.IAsymPwd, i, true);
      wrapat(i);
    }
    flush();
  }
  if (pwdc.PrefOr > 0) {
    for (int i = 1; i <= 2; ++i)
      pwdentry("pref" + std::to_string(i), pwdc.PrefPar(i, ph), pwdc.PrefParS(i, ph), pwdc.IPrefPwd, i, true);
    print();
  }
}

void powderparameters() {
  if (!powder()) return;
  static const char* const shift[3] = {"shift", "sycos", "sysin"};
  for (int i = 1; i <= 3; ++i) pwdentry(shift[i - 1], pwdc.ShiftPar(i), pwdc.ShiftParS(i), pwdc.IShiftPwd, i, false);
  print();
  if (pwdc.RoughType != 0) {
    for (int i = 1; i <= 2; ++i)
      pwdentry("rough" + std::to_string(i), pwdc.RoughPar(i), pwdc.RoughParS(i), pwdc.IRoughPwd, i, false);
    print();
  }
  for (int i = 1; i <= pwdc.BckgNum && i <= MaxBckg; ++i) {
    pwdentry("bckg" + std::to_string(i), pwdc.BckgPar(i), pwdc.BckgS(i), pwdc.IBackgPwd, i, false);
    wrapat(i);
  }
  flush();
  // powderphase leaves its phase selected, so the phase current on entry is kept and restored
  // after the loop.
  const int basic = metrics.KPhase;
  for (int ph = 1; ph <= metrics.NPhase; ++ph) powderphase(ph);
  restorephase(basic);
}

void atomsandmolecules() {
  if (lebail()) return;
  const int basic = metrics.KPhase;
  for (int ph = 1; ph <= metrics.NPhase; ++ph) {
    restorephase(ph);
    if (metrics.NPhase > 1 && !finalvalues)
      unitwriterecord(listingunit(), "label : " + tofield(metrics.PhaseName(ph), 8));
    // The atoms of the composite parts follow each other without gaps. A part with no atoms gives
    // last = first - 1, an empty range, and leaves the start of the next part unchanged.
    int first = cm4.NAtIndFr + 1;
    for (int isw = 1; isw <= comp.NComp && isw <= MaxComp; ++isw) {
      const int last = first + cm4.NAtIndPart(isw) - 1;
      if (finalvalues) finat(first, last, isw);
      else invat(first, last, isw);
      first = last + 1;
    }
    if (finalvalues) {
      if (molecp.NMolecLen > 0) finmol();
    } else {
      invmol();
    }
  }
  restorephase(basic);
}

// Tensor with components 11 22 33 12 13 23 not positive definite (Sylvester's criterion).
bool notpositive(const float* e, bool isotropic) {
  // An isotropic value of exactly 0 passes, but a tensor with a zero leading minor does not. As an
  // example, diagonal terms 0.02 with a 12 term of 0.03 fail the second test, 0.0004 - 0.0009
  // being negative.
  if (isotropic) return e[0] < 0.f;
  if (e[0] <= 0.f) return true;
  if (e[0] * e[1] - e[3] * e[3] <= 0.f) return true;
  const double det = static_cast<double>(e[0]) * e[1] * e[2] + 2. * e[3] * e[4] * e[5] -
                     static_cast<double>(e[0]) * e[5] * e[5] - static_cast<double>(e[1]) * e[4] * e[4] -
                     static_cast<double>(e[2]) * e[3] * e[3];
  return det <= 0.;
}

void warnings() {
  if (lebail()) return;
  const int iext = cmdref.IntValue(RefIExt);
  if (iext > 0) {
    const int i0 = cmdref.IntValue(RefITypeX) == 1 ? 7 : 1;
    for (int b = 1; b <= atomy.NRad; ++b) {
      const float* e = &scal.ExtPar(i0, b);
      if (iext == 1) {
        if (e[0] < 0.f) unitwriterecord(listingunit(), " extinction parameter has negative value");
      } else if (notpositive(e, false)) {
        unitwriterecord(listingunit(), " extinction tensor is not positive definite");
      }
    }
  }
  auto atom = [](int i) {
    if (!notpositive(&cm4.Beta(1, i), cm4.AdpType(i) == 1)) return;
    std::string line;
    recwrite("(' ADP harmonic tensor of the atom : ',a8,' is not positive',' definite')", {cm4.Atom(i)}, line);
    unitwriterecord(listingunit(), line);
  };
  for (int i = 1; i <= cm4.NAtInd; ++i) atom(i);
  // Atoms of molecules are stored from 501 on, apart from the individual atoms, and those with ADP
  // type 0 are passed over.
  for (int i = 501; i <= 500 + cm4.NAtMol; ++i)
    if (cm4.AdpType(i) != 0) atom(i);
}

// "changes : ", the title fields (the cycle number on line titleline, "  su" below it) and
// every group of the parameter vector.
void walk(int cycle, int titleline) {
  unitwriterecord(listingunit(), "changes : ");
  std::string title;
  recwrite("(i4)", {cycle}, title);
  for (int l = 1; l <= 3; ++l) venc.Line(l) = std::string(VencLength, ' ');
  venc.Line(titleline) = tofield(title, VencLength);
  venc.Line(titleline + 1) = tofield("  su", VencLength);
  // Cells start behind the ten title columns; flush relies on the same number to recognise an
  // empty block.
  zmeny.Column = 10;
  scales();
  fractions();
  extinction();
  anomalous();
  powderparameters();
  atomsandmolecules();
}

}  // namespace

void inverunsquarescales() {
  if (cmdref.IntValue(RefFSquare) != 1) return;
  for (int k = 1; k <= scal.MaxSc; ++k) {
    float& s = scal.Scale(k);
    // A shift may have taken a squared scale below zero. Such a scale becomes 0, as the root would
    // otherwise be NaN and reach the structure file.
    s = s <= 0.f ? 0.f : std::sqrt(s);
    if (powder()) s *= 100.f;
  }
}

void inverclosing() {
  // The parameters were shifted one by one, so relations between them have to be set again before
  // the structure file is written, or the file would hold values that break them.
  apeq(0, 0, 0);
  if (vazby.NRestric > 0) setres(0);
  if (keepc.NKeep > 0) refsetkeep();
  if (lebail() && powder()) lebailscaleswap();
  // With threads to spare the renaming of the new file into place goes on beside the next
  // pass, which does not touch it; the cycle waits for it after the pass.
  structurereplacebehind(normeq.NThreads > 1 && !powder());
  lebailwritem40();
  // The setting is meant for the one write above. It is turned off before the error test, so a
  // failed write cannot leave it on.
  structurereplacebehind(false);
  if (units.ErrFlag != 0) return;
  if (powder()) comsym(0, 0);
  if (cmdref.RealValue(RefUisoLim) > 0.f) refsetmatrixlimits();
}

void inverfinalvalues(int cycle) {
  // The flag is shared by all the functions of the walk and must be false again afterwards, since
  // the next inverbackdamp would otherwise list values without applying any shift.
  finalvalues = true;
  walk(cycle, 1);
  finalvalues = false;
}

void inverbackdamp(int& lst) {
  (void)lst;
  // The walk runs between the calls zmena(1) and zmena(3). The warnings come after it because they
  // judge the shifted values. The scales are shifted in the form the equations used and turned
  // back from squares only then, before the constraints and the structure file, which need the
  // plain scales.
  zmena(1);
  walk(klicer.ICycle, 2);
  zmena(3);
  unitwriterecord(listingunit(), "messages : ");
  warnings();
  inverunsquarescales();
  inverclosing();
}

}  // namespace vorn
