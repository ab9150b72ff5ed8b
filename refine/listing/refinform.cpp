/*
 * Corrects the run settings held in cmdref and words them as sentences in the refinement listing.
 * refinform calls normalise first, because the later steps choose their sentences from the values
 * it sets. Further settings are corrected inside cycles, singlecrystal and printing just before
 * they are worded, so an early return there leaves the remaining ones as they were. Single crystal
 * data pass through singlecrystal and, if asked for, extinction; powder data pass through
 * powdersigma and end with powderparameters, which goes through the phases one by one.
 */
#include "refine/listing/refinform.h"

#include <cmath>
#include <string>

#include "crystal/model/cm4.h"
#include "crystal/model/comp.h"
#include "crystal/model/phaseswitch.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "platform/files/fileunits.h"
#include "crystal/model/metrics.h"
#include "platform/blocks/units.h"
#include "platform/strings/records.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/commands/refinelists.h"
#include "refine/constraints/runtext.h"
#include "toolkit/output/listing.h"

namespace vorn {

namespace {

// ik and rk hand out references into cmdref, so an assignment such as ik(RefCycles) = 0 changes
// the setting itself for everything that reads it after the listing, not just the printed text.
int& ik(int slot) { return cmdref.IntValue(slot); }
float& rk(int slot) { return cmdref.RealValue(slot); }
std::string r(int slot) { return runreal(rk(slot)); }
std::string i(int slot) { return runint(ik(slot)); }

// An axis as "(h,k,l)" of its components rounded half away from zero.
std::string axis(const float* v) {
  // The i2 fields pad one-digit indices, so (0,0,1) is first written as "( 0, 0, 1)"; dropping the
  // blanks gives "(0,0,1)".
  std::string s;
  recwrite("('(',i2,',',i2,',',i2,')')",
           {static_cast<int>(std::lround(v[0])), static_cast<int>(std::lround(v[1])),
            static_cast<int>(std::lround(v[2]))},
           s);
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

std::string values(const float* v, int n, const char* format) {
  std::string s;
  recwrite(format, {recarr(v, n)}, s);
  return s;
}

// Settles the settings that depend on the kind of data and on whether there are atoms. It must run
// before any sentence is printed: cycles reads RefCycles and RefDoLeBail, printing reads
// RefOverlap and NTwin, and extinction reads RefIDistr.
void normalise(bool powder, bool noatoms) {
  if (!powder) {
    ik(RefDoLeBail) = 0;
    ik(RefNLeBail) = 1;
  } else {
    twin.NTwin = 1;
    ik(RefOverlap) = 0;
    // Without atoms a powder run can only fit the profile, so le Bail is forced on; with atoms the
    // user's choice stays.
    if (noatoms) ik(RefDoLeBail) = 1;
    if (ik(RefNLeBail) < 0) ik(RefNLeBail) = 0;
  }
  // Only 1 and 2 are accepted: 0 becomes 1 and 5 becomes 2. extinction prints 1 as Gaussian and 2
  // as Lorentzian.
  ik(RefIDistr) = std::min(std::max(ik(RefIDistr), 1), 2);
  // A single crystal run without atoms has nothing to refine; zero cycles makes the next function
  // announce the Patterson file instead.
  if (!powder && noatoms) ik(RefCycles) = 0;
}

void cycles(bool powder, bool noatoms) {
  // With no cycles the function ends here, so the damping below is neither corrected nor
  // mentioned.
  if (ik(RefCycles) < 1) {
    if (noatoms) runline("Number of atoms less or equal zero - program will prepare file m80 for Patterson");
    return;
  }
  const int keydynam = ik(RefKeyDynam);
  // A damping outside the range above 0 up to 1 falls back to 1, and so does any damping when
  // RefKeyDynam is 2, where the fudge factor is used instead. This comes before the sentence is
  // built, since a damping of exactly 1 is not mentioned.
  if (rk(RefDamp) <= 0.f || rk(RefDamp) > 1.f || keydynam == 2) rk(RefDamp) = 1.f;
  std::string t = ik(RefDoLeBail) == 0 ? "Structure refinement" : "Profile refinement (le Bail)";
  t += " in " + i(RefCycles) + " cycles";
  if (rk(RefDamp) != 1.f && keydynam != 2) t += " with damping " + r(RefDamp);
  runline(t + " will be performed");
  if (ik(RefConvChck) == 1) {
    t = "The refinement will stop if max(change/s.u.)<" + r(RefConvLim);
    if (ik(RefConvCycl) > 1) t += " in " + i(RefConvCycl);
    runline(t);
  }
  // Any nonzero key other than 1 is worded as the fudge factor; the reduction sentence is the same
  // for both apart from that word.
  if (keydynam != 0) {
    runline(std::string(keydynam == 1 ? "The damping" : "The fudge") + " factor will be reduced by the factor " +
            r(RefRedDynam) + (powder ? " if Rwp" : " if Rw(all)") + " is larger by more than " + r(RefTolDynam) +
            "% from the previous value");
    if (ik(RefNcDynam) > 0)
      runline("In the case that in " + i(RefNcDynam) + " consecutive cycles refinement converge, the " +
              (keydynam == 1 ? "damping" : "fudge") + " factor will change back");
  }
  if (rk(RefUisoLim) > 0.f)
    runline("Atoms reaching Uiso>" + runreal(rk(RefUisoLim), "(f15.6)") + " will be disabled from the refinement");
  // An interval of 0 or 1 gives no sentence, so only intervals from 2 upwards are announced.
  if (ik(RefDoLeBail) != 0 && ik(RefNLeBail) > 1)
    runline("le Bail decomposition will be performed each " + i(RefNLeBail) + nty(ik(RefNLeBail)) + " cycle");
}

void singlecrystal() {
  runline(ik(RefFSquare) != 0 ? "Refinement based on F**2" : "Refinement based on F");
  // Clamping to 0..2 leaves exactly the three weighting schemes worded below, so the last branch
  // can stand for 2 without a test.
  ik(RefWeight) = std::min(std::max(ik(RefWeight), 0), 2);
  if (ik(RefWeight) == 0) {
    std::string t = "Weight 1/sig(Fo)**2 coefficient of instability : " + r(RefUnstab);
    // Position 13, counted from 0, is the F of "sig(Fo)"; for a refinement on F**2 the text
    // becomes "sig(Io)". Changing the words before it moves that position.
    if (ik(RefFSquare) != 0) t[13] = 'I';
    runline(t);
  } else if (ik(RefWeight) == 1) {
    runline("Unit weight");
  } else {
    runline("Cruikshanck's weight with yomin = " + r(RefYoMin) + ", yomax = " + r(RefYoMax));
  }
  if (ik(RefUseUnobs) != 1) runline("Reflections with I<" + r(RefSigLevel) + "sig(I) will be omitted");
  // The limits 0 and 10 count as no restriction, so the sentence appears only when one of them has
  // been tightened.
  if (rk(RefSnlMn) > 0.f || rk(RefSnlMx) < 10.f)
    runline("Reflections with sin(th)/lambda outside of interval <" + r(RefSnlMn) + "," + r(RefSnlMx) +
            "> will be omitted");
  if (ik(RefSkipBad) == 1) runline("Reflections with |Fo-Fc|>" + r(RefBadRef) + "sig(I) will be omitted");
  // Values below -2 are raised to -2, which prints no sentence. 0 selects main reflections, -1
  // satellites, and a positive n the satellites n and -n: 1 gives " 1or-1", whose leading blank
  // from i2 separates it from the word before.
  ik(RefSelSat) = std::max(ik(RefSelSat), -2);
  const int selsat = ik(RefSelSat);
  if (selsat == 0) {
    runline("Only main reflections will be accepted into calculation");
  } else if (selsat == -1) {
    runline("Only satellite reflections will be accepted into calculation");
  } else if (selsat > 0) {
    std::string s;
    recwrite("(i2,'or',i2)", {selsat, -selsat}, s);
    runline("Only reflections with satellite index" + s + " will be accepted into calculation");
  }
  // The part number is written as a single character taken from its last digit.
  if (comp.NComp > 1 && ik(RefSelComp) != 0)
    runline("Only reflections from composite part#" + std::string(1, static_cast<char>('0' + ik(RefSelComp) % 10)) +
            " will be used in calculation");
  for (int n = 1; n <= pryc.NDontuse; ++n) {
    std::string t = "reflections " + std::string(usedpart(pryc.DontuseGroup(n))) + " : " +
                    std::string(usedpart(pryc.DontuseCond(n)));
    if (pryc.DontuseHasExcept(n) != 0) t += " except : " + std::string(usedpart(pryc.DontuseExcept(n)));
    runline(t + " will not be used in refinement");
  }
  if (klicer.NSkipFlag > 0) {
    std::string s;
    recwrite("(20i3)", {recarr(klicer.SkipFlag.data(), klicer.NSkipFlag)}, s);
    runline("Reflections with flag(s) : " + std::string(usedpart(s)) + " will be omitted");
  }
}

void powdersigma() {
  static const char* const texts[4] = {"based on error propagation formula", "derived from profile fit",
                                       "as maximum from profile fit and error propagation formula",
                                       "as minimum from profile fit and error propagation formula"};
  const int m = ik(RefSigMeth);
  // No sentence is defined for another method.
  if (m >= 1 && m <= 4) runline(std::string("Calculation of sig(I) is ") + texts[m - 1]);
}

void printing() {
  // The sign chooses which reflections are printed and the size chooses when: 1 and -1 mean before
  // the first and after the last cycle, 2 and -2 only after the last.
  const int p = ik(RefPrint);
  if (p < 0) runline("Only not-matching reflections flagged by # (see below) will be printed");
  else if (p == 0) runline("Print of reflections suppressed");
  else runline("Full print of reflections");
  // With printing suppressed the settings below, RefTwDetail among them, stay untouched.
  if (p == 0) return;
  // Only the negative side is limited, so -5 becomes -2 while a positive value is kept as it is.
  ik(RefPrint) = std::max(p, -2);
  runline(std::abs(ik(RefPrint)) < 2 ? "Print of reflections before first and after last cycle of refinement"
                                     : "Print of reflections after last cycle of refinement");
  // This is the counterpart of the sentence in singlecrystal: weak reflections are either kept and
  // starred or left out, depending on whether RefUseUnobs is 1.
  if (ik(RefUseUnobs) == 1)
    runline("Reflections with I<" + r(RefSigLevel) + "sig(I) will be classified as unobserved - flag *");
  if (ik(RefSkipBad) != 1) runline("Reflections with |Fo-Fc|>" + r(RefBadRef) + "sig(I) will be flagged by #");
  // Contributions can be listed only where reflections overlap or there are at least two twin
  // domains. normalise switches both off for powder data, so there the setting ends at 0.
  if (ik(RefTwDetail) < 1 || (ik(RefOverlap) < 1 && twin.NTwin < 2)) ik(RefTwDetail) = 0;
  else runline("Printed reflecion will be followed by a list of contributions due to overlap");
}

void extinction() {
  runline("Radius of spherical sample : " + r(RefRadius));
  runline(ik(RefIExt) == 1 ? "Isotropic correction" : "Anisotropic correction");
  const int t = ik(RefITypeX);
  runline(t == 1 ? "Extinction type I" : t == 2 ? "Extinction type II" : "General type of extinction");
  // Type II is the one case where no distribution is named.
  if (t != 2) runline(ik(RefIDistr) == 1 ? "Gaussian distribution" : "Lorentzian distribution");
  if (extin.Absorb == 0) return;
  // The five lines reserved must match the five records written below; adding or removing a record
  // means changing this count too.
  newln(5);
  const int u = units.ListingUnit;
  unitwriterecord(u, "Modification for absorption");
  unitwriterecord(u, " a(sin(th)) step 0.1 in sin(th)     : " + values(extin.AbsTab1.data(), 10, "(10f8.2)"));
  unitwriterecord(u, " b(sin(th)) step 0.1 in sin(th)     : " + values(extin.AbsTab2.data(), 10, "(10f8.2)"));
  unitwriterecord(u, " dadmi(th)  step 5 degrees in th    : " + values(extin.AbsTab3.data(), 10, "(10f8.4)"));
  // The third table has 19 values in steps of 5 degrees, which span 90 degrees. Ten fit on the
  // first record and nine go here, indented by 38 blanks, the length of the label above, so that
  // the columns line up.
  unitwriterecord(u, std::string(38, ' ') + values(extin.AbsTab3.data() + 10, 9, "(9f8.4)"));
}

void powderparameters() {
  titulekvramecku("Powder parameters");
  // This is a reference and not a copy, so whatever restorephase changes in pwdc inside the loop
  // below is what c shows.
  const Pwdc& c = pwdc;
  // Without polynomial terms only a manual background is mentioned; with terms, the manual one is
  // worded as an addition to them.
  if (c.BckgNum <= 0) {
    if (c.ManBckg != 0) runline("Manual backgrand will be used");
  } else if (c.BckgType >= 1 && c.BckgType <= 4) {
    static const char* const kinds[4] = {"Legendre polynoms", "Chebyshev polynoms", "cos-ortho functions",
                                         "cos-GSAS functions"};
    runline(runint(c.BckgNum) + " terms of " + kinds[c.BckgType - 1] +
            (c.ManBckg != 0 ? " will be combined with the manual background" : " will be used to describe background"));
  }
  if (c.AbsorType >= 1 && c.AbsorType <= 3) {
    static const char* const kinds[3] = {"Debye-Scherer/cylinder, mir :", "transmission/flat plate, mid :",
                                         "reflection/flat plate, mid :"};
    runline(std::string("Absorption correction ") + kinds[c.AbsorType - 1] + " " + runreal(c.Mir));
  }
  // Disabled regions are kept at -200 or below.
  for (int n = 1; n <= c.NSkip; ++n) {
    // A lower limit of exactly -200 is already passed over. The negated comparison passes over a
    // NaN as well.
    if (!(c.SkipLow(n) > -200.f)) continue;
    std::string s;
    recwrite("('2theta interval from : ',f7.2,' to : ',f7.2,' will be skipped')", {c.SkipLow(n), c.SkipHigh(n)}, s);
    runline(s);
  }
  for (int p = 1; p <= metrics.NPhase; ++p) {
    // The phase is restored before any of its settings are read. After the loop the last phase is
    // the one that was restored.
    restorephase(p);
    if (metrics.NPhase > 1) titulekpodtrzeny(metrics.PhaseName(p), '=');
    static const char* const prof[3] = {"Gaussian", "Lorentzian", "Pseudo-Voigt"};
    if (c.ProfFun >= 1 && c.ProfFun <= 3) runline(std::string(prof[c.ProfFun - 1]) + " profile function");
    runline("The profile is cut outside " + runreal(c.Cutoff) + "*FWHM range");
    if (c.PrefOr == 1 || c.PrefOr == 2) {
      // axis reads three consecutive components starting at the address of the first. The strain
      // sentence below uses the same DirPref column, so the two corrections share one axis per
      // phase.
      runline("Preference orientation with respect to the axis" + axis(&pwdc.DirPref(1, p)) + " according to " +
              (c.PrefOr == 1 ? "March & Dollase" : "Sasa & Uda") + " will be applied");
      runline(std::string("Summation over equivalents ") + (c.PrefSum != 0.f ? "will" : "will not") + " performed");
    }
    if (c.Asymm >= 1 && c.Asymm <= 3) {
      static const char* const asym[3] = {"by Simpson method", "by Berar & Baldinozzi method",
                                          "due to axial divergence - Finger, Cox & Jephcoat"};
      runline(std::string("Asymmetry correction ") + asym[c.Asymm - 1] + " will be applied");
    }
    if (c.Strain == 1)
      runline("Anisotropic strain broadering with respect to the strain axis" + axis(&pwdc.DirPref(1, p)) +
              " will be applied");
    else if (c.Strain == 2)
      runline("Anisotropic strain broadering according to Stephens will be applied");
    if (c.WtLeBail != 0 && ik(RefDoLeBail) > 0) runline(" Weighting function will be used during leBail decomposition");
  }
}

}  // namespace

void refinform() {
  const bool powder = baskeys.PowderData != 0;
  const bool noatoms = cm4.NAtAll <= 0;
  normalise(powder, noatoms);
  titulekvramecku("Run parameters");
  cycles(powder, noatoms);
  if (!powder) singlecrystal();
  else powdersigma();
  printing();
  runline("Correlations larger than " + r(RefCorr) + " will be printed");
  // Extinction is worded only for single crystal data, even if the setting is positive for a
  // powder run.
  if (!powder && ik(RefIExt) > 0) extinction();
  if (cm4.MaxAdpOrder > 2) {
    // Four lines are reserved for the four records that follow. The note appears as soon as any
    // tensor above second order is in use.
    newln(4);
    const int u = units.ListingUnit;
    unitwriterecord(u, "For convenience : tensors C(ijk)    multiplied by 10**3");
    unitwriterecord(u, std::string(18, ' ') + "tensors D(ijkl)   multiplied by 10**4");
    unitwriterecord(u, std::string(18, ' ') + "tensors E(ijklm)  multiplied by 10**5");
    unitwriterecord(u, std::string(18, ' ') + "tensors F(ijklmn) multiplied by 10**6");
  }
  if (ik(RefAutKeys) == 1) runline("Automatic procedure for setting of refinement keys will be applied");
  if (ik(RefAutSpec) == 1)
    runline("Automatic procedure for setting of restrictions on atoms/molecules at special positions will applied");
  if (powder) powderparameters();
}

}  // namespace vorn
