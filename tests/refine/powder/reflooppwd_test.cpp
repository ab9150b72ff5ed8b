// The powder profile pass against patterns simulated in tools/ref/powderpass_ref.py (cctbx
// F^2, multiplicities and d; the published Lp and pseudo-Voigt forms): the calculated profile
// and the profile R factors of .prf and the summary, the extracted intensities of .m90 and
// .l99, a least-squares refinement of two phases from perturbed values, and the errors that
// stop a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/messages/console.h"
#include "platform/maths/smi.h"
#include "refine/constraints/dsetall.h"
#include "refine/commands/kdoco.h"
#include "refine/listing/rfactorwrite.h"
#include "powderpass_scratch.h"
#include "prffile_scratch.h"

using namespace vorn;
using powderpass::Pattern;
using powderpass::PowderPassTest;
using powderpass::patterns;
using refloopscratch::lines;
using prffile::PrfFile;
using prffile::readprf;
using prffile::summaryrfactors;

namespace {

// The records of .m90: indices, Fo^2, sigma, phase.
struct M90 {
  int h[3];
  double fo2, sig;
  int phase;
};

// Cuts each record by fixed columns: six indices of 4 characters, Fo^2 and sigma of 9 each, then
// three fields of 2. The pieces are joined again with blanks, because neighbouring numbers that
// fill their width would otherwise be read as one. Only h, k, l, Fo^2, sigma and the phase are
// kept.
std::vector<M90> readm90(const std::string& name) {
  std::vector<M90> out;
  for (const std::string& l : lines(name)) {
    M90 r;
    int more[3], one, zero;
    std::istringstream s(l.substr(0, 24) + " " + l.substr(24, 9) + " " + l.substr(33, 9) + " " + l.substr(42, 2) + " " +
                         l.substr(44, 2) + " " + l.substr(46, 2));
    s >> r.h[0] >> r.h[1] >> r.h[2] >> more[0] >> more[1] >> more[2] >> r.fo2 >> r.sig >> one >> zero >> r.phase;
    out.push_back(r);
  }
  return out;
}

// Registers one excluded range and marks its points by a negative observed count. It has to come
// after the pattern is installed and before the pass. A second call over the same points would
// turn their counts positive again.
void exclude(float from, float to) {
  pwdc.NSkip = 1;
  pwdc.SkipLow(1) = from;
  pwdc.SkipHigh(1) = to;
  for (int i = 1; i <= pwdp.NPnts; ++i)
    if (pwdp.DegPwd(i) >= from && pwdp.DegPwd(i) <= to) pwdp.YoPwd(i) = -pwdp.YoPwd(i);
}

TEST_F(PowderPassTest, ClosingPassProfileAndRFactorsEqualTheSimulation) {
  const Pattern& pat = patterns().at("si");
  install(pat);
  exclude(40.f, 41.f);
  ASSERT_EQ(run(true), 0);
  const PrfFile prf = readprf("run.prf");
  // The reflection count comes from the lines before " 999" in .prf, so a reflection dropped or
  // written twice shows up here.
  EXPECT_EQ(prf.nrefl, static_cast<int>(pat.refl.size()));
  ASSERT_EQ(prf.points.size(), pat.points.size());
  double ymax = 0.;
  for (const auto& q : pat.points) ymax = std::max(ymax, q.yc);
  double worst = 0.;
  prffile::ProfileSums sums;
  int nexcluded = 0;
  for (size_t i = 0; i < prf.points.size(); ++i) {
    const auto& p = prf.points[i];
    EXPECT_NEAR(p[0], pat.points[i].th2, 1e-4);
    // Excluded points stay in .prf with their negated count as yo and the positive count as yc.
    // They are checked for that and left out of both the profile comparison and the R sums.
    if (p[0] >= 40.0 && p[0] <= 41.0) {
      ++nexcluded;
      EXPECT_LT(p[1], 0.);
      EXPECT_FLOAT_EQ(float(p[2]), float(std::fabs(p[1])));
      continue;
    }
    worst = std::max(worst, std::fabs(p[2] - pat.points[i].yc));
    // The zero shift is in hundredths of a degree: a zero of 2 moves the corrected 2theta 0.02
    // degrees below the measured one.
    EXPECT_NEAR(p[4], p[0] - 0.01 * pat.zero, 1e-4);
    sums.add(p);
  }
  // Makes sure the branch for excluded points really ran; without it an ignored range could go
  // unnoticed.
  EXPECT_GT(nexcluded, 40);
  // The largest deviation is measured against the highest calculated point, so weak background
  // points do not demand an unreachable relative accuracy.
  EXPECT_LT(worst, 1e-3 * ymax);
  EXPECT_EQ(rfact.NPwdPoints, sums.n);
  const double rp = sums.rp(), rwp = sums.rwp(), rexp = sums.rexp();
  // rfactorwrite puts its record on unit 89, so the unit is opened first and closed before the
  // file is read back.
  unitopen(89, "run_refine.tmp", UnitForm::Formatted, "unknown");
  rfactorwrite();
  unitclose(89);
  const std::vector<double> r = summaryrfactors("run_refine.tmp");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[0], rp, 1e-4);
  EXPECT_NEAR(r[1], rwp, 1e-4);
  EXPECT_NEAR(r[2], rexp, 1e-4);
  // Noise of sqrt(y): the fit of the true model is near the expected R.
  EXPECT_NEAR(rwp / rexp, 1.0, 0.05);
}

TEST_F(PowderPassTest, NoiseFreeExtractionGivesTheModelIntensities) {
  const Pattern& pat = patterns().at("si");
  std::vector<double> sig[3];
  // The order matters below: sig[0] holds sigma1 alone, sig[1] the larger and sig[2] the smaller
  // of sigma1 and the spread.
  const int methods[3] = {1, 3, 4};
  for (int m = 0; m < 3; ++m) {
    install(pat, true, true);
    cmdref.IntValue(RefSigMeth) = methods[m];
    ASSERT_EQ(run(true), 0);
    const std::vector<M90> rows = readm90("run.m90");
    EXPECT_EQ(rows.size(), lines("run.l99").size());
    // At most one reflection of the pattern may be missing from the extracted list.
    ASSERT_GE(rows.size(), pat.refl.size() - 1);
    for (const M90& r : rows) {
      const auto ref = std::find_if(pat.refl.begin(), pat.refl.end(), [&](const powderpass::Reflection& x) {
        return x.h[0] == r.h[0] && x.h[1] == r.h[1] && x.h[2] == r.h[2];
      });
      ASSERT_NE(ref, pat.refl.end());
      // The tolerance is 0.2 % of F^2 but at least 0.1; the two meet at F^2 = 50, below which the
      // absolute limit applies.
      EXPECT_NEAR(r.fo2, ref->f2, std::max(2e-3 * ref->f2, 0.1)) << r.h[0] << r.h[1] << r.h[2];
      EXPECT_GE(r.sig, 0.1);
      EXPECT_EQ(r.phase, 1);
      sig[m].push_back(r.sig);
    }
  }
  // sigma1, the larger and the smaller of sigma1 and the spread.
  ASSERT_EQ(sig[0].size(), sig[1].size());
  // The sigmas are paired by position, which relies on each pass writing the same reflections in
  // the same order. For sigma1 = 5 and a spread of 7 the three methods give 5, 7 and 5: the first
  // must agree with one of the other two, within the small slack for rounded values.
  for (size_t k = 0; k < sig[0].size(); ++k) {
    EXPECT_GE(sig[1][k] + 0.05, sig[0][k]);
    EXPECT_LE(sig[2][k] - 0.05, sig[0][k]);
    EXPECT_TRUE(std::fabs(sig[0][k] - sig[1][k]) < 0.06 || std::fabs(sig[0][k] - sig[2][k]) < 0.06);
  }
}

// Global numbers of the refined quantities of the two-phase pattern.
struct Refined {
  const char* name;
  int number;
};

TEST_F(PowderPassTest, TwoPhaseRefinementReachesTheTruth) {
  const Pattern& pat = patterns().at("twophase");
  install(pat);
  // Key of a in phase 1; the keys of b and c are the next two, which the equations below use as
  // cell + 1 and cell + 2.
  const int cell = pwdparameterkey(pwdc.ICellPwd, 1, 1);
  const Refined par[] = {{"scale", 1},
                         {"phase fraction 2", scal.FracBase + 1},
                         {"zero", pwdparameterkey(pwdc.IShiftPwd, 1, 1)},
                         {"background 1", pwdparameterkey(pwdc.IBackgPwd, 1, 1)},
                         {"background 2", pwdparameterkey(pwdc.IBackgPwd, 2, 1)},
                         {"a", cell},
                         {"U", pwdparameterkey(pwdc.IGaussPwd, 1, 1)},
                         {"W", pwdparameterkey(pwdc.IGaussPwd, 3, 1)}};
  // In the order of the normal equations.
  const int n = 8;
  // value[i] must point at the quantity numbered par[i].number, since shift i, truth i and the
  // uncertainty from diagonal element i are all applied by this index.
  float* value[n] = {&scal.Scale(1), &scal.TwVol(2), &pwdc.ShiftPar(1), &pwdc.BckgPar(1),
                     &pwdc.BckgPar(2), &pwdc.PwdCell(1, 1), &pwdc.GaussPar(1, 1), &pwdc.GaussPar(3, 1)};
  double truth[n];
  // The true values are saved before the starting values overwrite them.
  for (int i = 0; i < n; ++i) truth[i] = *value[i];
  const float start[n] = {0.95f, 0.35f, 2.f, 185.f, 35.f, 5.4335f, 7.5f, 4.f};
  for (int i = 0; i < n; ++i) {
    *value[i] = start[i];
    keys.Key(par[i].number) = 1;
  }
  // Only the fraction of phase 2 is refined; that of phase 1 is the remainder to one and has to be
  // renewed whenever the other changes.
  scal.TwVol(1) = 1.f - scal.TwVol(2);
  for (int k = 2; k <= 3; ++k) pwdc.PwdCell(k, 1) = pwdc.PwdCell(1, 1);
  // b and c follow a.
  equation.NEq = 2;
  // Each equation makes one dependent edge equal to 1 times a, so the derivatives by b and c count
  // towards the one by a.
  for (int e = 1; e <= 2; ++e) {
    equation.EqDep(e) = cell + e;
    equation.EqNInd(e) = 1;
    equation.EqInd(1, e) = cell;
    equation.EqCoef(1, e) = 1.f;
  }
  npcom.KiEndMain = KiPwdLast + 1;
  npcom.NPar = npcom.NParPos = n;
  std::vector<double> inv;
  for (int cycle = 1; cycle <= 10; ++cycle) {
    ASSERT_EQ(run(false, false), 0) << "cycle " << cycle;
    // The matrix is stored from index 1, so element 0 is skipped. A copy is inverted in place, and
    // the copy of the last cycle supplies the uncertainties after the loop.
    inv.assign(normeq.A.begin() + 1, normeq.A.end());
    std::vector<double> w(n);
    int ising = 0;
    smi(inv.data(), w.data(), n, ising);
    ASSERT_EQ(ising, 0);
    std::vector<double> shift(n);
    // Multiplies the inverse, a packed triangle, by the right-hand side to give the parameter
    // shifts.
    nasob(inv.data(), normeq.b.data() + 1, shift.data(), n);
    // The shifts are added before unsquare, because the pass leaves the scale in its internal form
    // (0.01 s)^2 and its shift belongs to that form.
    for (int i = 0; i < n; ++i) *value[i] += float(shift[static_cast<size_t>(i)]);
    unsquare();
    scal.TwVol(1) = 1.f - scal.TwVol(2);
    // The shift went to a alone, so b and c are set equal to it by hand before the next pass.
    for (int k = 2; k <= 3; ++k) pwdc.PwdCell(k, 1) = pwdc.PwdCell(1, 1);
  }
  const double s = npcom.GOFAll;
  EXPECT_NEAR(s, 1.0, 0.1);
  // Diagonal element i of the packed triangle sits at (i + 1)(i + 2) / 2 - 1, that is 0, 2, 5 and
  // so on. Its root times the goodness of fit is the standard uncertainty.
  for (int i = 0; i < n; ++i) {
    // The scale is refined in its internal form (0.01 s)^2.
    double su = s * std::sqrt(inv[static_cast<size_t>((i + 1) * (i + 2) / 2 - 1)]);
    double v = *value[i];
    if (i == 0) {
      // From t = 1e-4 s^2 follows ds = dt / (2e-4 s), which is this expression; at s = 1 the
      // uncertainty of t is multiplied by 5000.
      su = 100. * su / (2. * 0.01 * v);
    }
    EXPECT_LT(std::fabs(v - truth[i]), 4. * su) << par[i].name << " " << v << " true " << truth[i] << " su " << su;
    EXPECT_GT(su, 0.);
  }
}

// The P2_1/c model of the structure-factor tests as a powder phase: its reflections (each on
// its own, multiplicity 1) sorted by d, the profile of the Si pattern over 5..120 degrees.
Pattern modelpattern(const sfmodel::Model& m, bool withf2) {
  Pattern pat = patterns().at("si");
  pat.scale = 100.;
  std::copy(m.cell, m.cell + 6, pat.phases[0].cell);
  pat.refl.clear();
  std::vector<std::pair<double, powderpass::Reflection>> sorted;
  for (const sfmodel::RefRefl& r : m.refl) {
    // s2 is h G* h = 1/d^2, so the ascending sort below puts the largest d first; reflections of
    // equal d keep their order.
    double s2 = 0.;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) s2 += r.h[i] * m.gstar[i][j] * r.h[j];
    // Without F^2 a zero is stored, so a profile with peaks can then come only from the atoms.
    const double f2 = withf2 ? r.a * r.a + r.b * r.b : 0.;
    sorted.push_back({s2, {{r.h[0], r.h[1], r.h[2]}, 1, f2, 1}});
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& r : sorted) pat.refl.push_back(r.second);
  pat.points.clear();
  // 5751 points from 5.00 to 120.00 degrees in steps of 0.02, with counts of 1 as placeholders.
  for (int i = 0; i <= 5750; ++i) pat.points.push_back({5.0 + 0.02 * i, 1., 1., 1.});
  return pat;
}

TEST_F(PowderPassTest, WithAtomsTheModelGivesTheProfileAndIntensitiesOfCctbx) {
  const std::vector<sfmodel::Model> models = sfmodel::loadmodels();
  const sfmodel::Model& m = models.at(2);
  ASSERT_EQ(m.symbol, "P121/c1");
  // The profile from cctbx's |F|^2 in the file, without atoms.
  install(modelpattern(m, true));
  ASSERT_EQ(run(true), 0);
  const PrfFile fromfile = readprf("run.prf");
  // The same from the atoms.
  const Pattern pat = modelpattern(m, false);
  install(pat, false, false, &m);
  ASSERT_GT(cm4.NAtCalc, 0);
  ASSERT_EQ(run(true), 0);
  const PrfFile fromatoms = readprf("run.prf");
  ASSERT_EQ(fromatoms.points.size(), fromfile.points.size());
  EXPECT_EQ(fromatoms.nrefl, fromfile.nrefl);
  double ymax = 0., worst = 0.;
  for (size_t i = 0; i < fromfile.points.size(); ++i) {
    ymax = std::max(ymax, fromfile.points[i][2]);
    worst = std::max(worst, std::fabs(fromatoms.points[i][2] - fromfile.points[i][2]));
  }
  // A nearly flat profile would make the relative comparison that follows meaningless.
  EXPECT_GT(ymax, 1000.);
  EXPECT_LT(worst, 1e-3 * ymax);
  // Noise-free counts: the extracted Fo^2 of the resolved reflections is cctbx's |F|^2.
  std::vector<float> yc(fromatoms.points.size());
  for (size_t i = 0; i < yc.size(); ++i) yc[i] = float(fromatoms.points[i][2]);
  install(pat, false, true, &m);
  // The calculated profile becomes the observed one. This has to follow install, which sets up the
  // pattern with its placeholder counts; yc counts from 0 and YoPwd from 1.
  for (int i = 1; i <= pwdp.NPnts; ++i) pwdp.YoPwd(i) = yc[static_cast<size_t>(i - 1)];
  ASSERT_EQ(run(true), 0);
  int compared = 0;
  for (const M90& r : readm90("run.m90")) {
    EXPECT_GE(r.sig, 0.1);
    for (const sfmodel::RefRefl& c : m.refl)
      if (c.h[0] == r.h[0] && c.h[1] == r.h[1] && c.h[2] == r.h[2]) {
        const double f2 = c.a * c.a + c.b * c.b;
        // Overlapping peaks share their counts by the model: the ratio holds for all of them.
        EXPECT_NEAR(r.fo2, f2, std::max(2e-3 * f2, 0.1)) << r.h[0] << " " << r.h[1] << " " << r.h[2];
        ++compared;
        break;
      }
  }
  // The matching loop would pass silently if no indices agreed, so a minimum number of comparisons
  // is required.
  EXPECT_GT(compared, 100);
  // Counts off the model by up to 10 %: the Bragg R of the cycle report is the one of the
  // reflection list.
  install(pat, false, true, &m);
  for (int i = 1; i <= pwdp.NPnts; ++i)
    pwdp.YoPwd(i) = yc[static_cast<size_t>(i - 1)] * (1.f + 0.1f * std::sin(0.013f * float(i)));
  ASSERT_EQ(run(true), 0);
  // Bragg R on intensities, the sum of |Fo^2 - Fc^2| over the sum of Fo^2. Fo and Fc are the first
  // two 15-character fields after three indices of 4 characters.
  double num = 0., den = 0.;
  for (const std::string& l : lines("run.l99")) {
    const double fo = std::stod(l.substr(12, 15)), fc = std::stod(l.substr(27, 15));
    // Column 12 + 7 * 15 + 7 = 124, after the seven values and the running number, holds the first
    // flag; reflections marked "*" as unobserved do not enter the sums.
    if (l[12 + 7 * 15 + 7] == '*') continue;
    num += std::fabs(fo * fo - fc * fc);
    den += fo * fo;
  }
  ASSERT_GT(den, 0.);
  unitopen(60, "run.ref", UnitForm::Formatted, "unknown");
  // The list written by the pass is opened again as an existing file, since the report takes its
  // reflections from it.
  unitopen(77, "run.l99", UnitForm::Formatted, "old");
  rfact.LnPwdList = 77;
  unitopen(79, "run.l79", UnitForm::Formatted, "unknown");
  rfactorwrite();
  for (int u : {60, 77, 79}) unitclose(u);
  std::vector<std::string> words;
  for (const std::string& l : lines("run.l79"))
    if (l.rfind("rfactors 1:", 0) == 0) {
      std::istringstream w(l);
      for (std::string t; w >> t;) words.push_back(t);
    }
  ASSERT_GE(words.size(), 15u);
  // The disturbed counts must give a clearly nonzero R, or the agreement below would prove little.
  // The report gives R in percent, hence the factor 100.
  EXPECT_GT(num / den, 0.01);
  EXPECT_NEAR(std::stod(words[11]), 100. * num / den, 1e-3 + 5e-4);
}

// (y(v + h) - y(v - h)) / 2h, the value put back by set afterwards.
template <class Set, class Y>
double centraldifference(float v, float h, Set set, Y y) {
  set(v + h);
  // y is evaluated while the shifted value is in place, so each set has to come directly before
  // its evaluation.
  const double up = y();
  set(v - h);
  const double down = y();
  set(v);
  return (up - down) / (2. * h);
}

// The value of global parameter g through the parameter names (get, or set when set).
float parameter(int g, float v = 0.f, bool set = false) {
  std::string at, name;
  float value = v, sigma = 0.f;
  // Mode 1 reads the value into the last arguments, mode -1 stores the one given.
  kdoco(g, at, name, set ? -1 : 1, value, sigma);
  return value;
}

TEST_F(PowderPassTest, DerivativesOfAPointEqualDifferencesOfTheProfile) {
  const Pattern& pat = patterns().at("si");
  install(pat);
  // Simpson asymmetry, March-Dollase preferred orientation along c* and the roughness of
  // Pitschke, Hermann & Mattern, so that every group of the derivative vector takes part.
  pwdc.AsymmPhase(1) = 1;
  pwdc.AsymPar(1, 1) = 3.f;
  pwdc.PrefOrPhase(1) = 1;
  pwdc.PrefPar(1, 1) = 1.1f;
  pwdc.PrefPar(2, 1) = 0.2f;
  pwdc.DirPref(3, 1) = 1.f;
  pwdc.RoughType = 1;
  pwdc.RoughPar(1) = 0.1f;
  pwdc.RoughPar(2) = 0.3f;
  pwdc.ShiftPar(2) = 2.f;
  pwdc.ShiftPar(3) = 1.f;
  restorephase(1);
  // Only the scale is switched on for refinement, yet the derivative vector is read for all the
  // quantities in pars, by their global numbers.
  keys.Key(1) = 1;
  npcom.KiEndMain = KiPwdLast + 1;
  npcom.NPar = npcom.NParPos = 1;
  struct Par {
    const char* name;
    int group, item;
    float h;
  } pars[] = {{"zero", pwdc.IShiftPwd, 1, 0.1f}, {"sycos", pwdc.IShiftPwd, 2, 0.1f},
              {"sysin", pwdc.IShiftPwd, 3, 0.1f}, {"background 2", pwdc.IBackgPwd, 2, 1.f},
              {"roughness p", pwdc.IRoughPwd, 1, 0.01f}, {"roughness q", pwdc.IRoughPwd, 2, 0.01f},
              {"a", pwdc.ICellPwd, 1, 2e-4f}, {"c", pwdc.ICellPwd, 3, 2e-4f}, {"beta", pwdc.ICellPwd, 5, 0.01f},
              {"U", pwdc.IGaussPwd, 1, 0.5f}, {"W", pwdc.IGaussPwd, 3, 0.5f}, {"X", pwdc.ILorentzPwd, 1, 0.2f},
              {"Y", pwdc.ILorentzPwd, 3, 0.2f}, {"asymmetry", pwdc.IAsymPwd, 1, 0.2f},
              {"G1", pwdc.IPrefPwd, 1, 0.01f}, {"G2", pwdc.IPrefPwd, 2, 0.01f}};
  // Points on the flanks and the top of the 111 and 220 peaks.
  for (float at : {28.36f, 28.40f, 28.44f, 47.26f, 47.34f}) {
    // Finds the first point at or above the wanted angle, as the grid need not contain the angle
    // itself.
    int point = 1;
    while (pwdp.DegPwd(point) < at) ++point;
    cmdref.IntValue(RefDerPrint) = point;
    // With a point number in RefDerPrint the pass ends there with status 2, leaving the
    // derivatives of that point in derivs.DA.
    ASSERT_EQ(run(false, false), 2);
    unsquare();
    std::vector<float> analytic;
    // The derivatives are copied now because the passes for the differences run through the same
    // vector.
    for (const Par& p : pars) analytic.push_back(derivs.DA[size_t(pwdparameterkey(p.group, p.item, 1))]);
    const float dscale = derivs.DA[1];
    // Must be cleared before ycat, whose passes have to run to the end instead of stopping at the
    // point.
    cmdref.IntValue(RefDerPrint) = 0;
    // Each call repeats the whole pass with the present parameters. unsquare then returns the
    // scale to its external form, so that the next pass starts from the same value.
    auto ycat = [&] {
      run(true, false);
      unsquare();
      return double(pwdp.YcPwd(point));
    };
    const double y0 = ycat();
    for (size_t k = 0; k < std::size(pars); ++k) {
      const Par& p = pars[k];
      const int g = pwdparameterkey(p.group, p.item, 1);
      const double numeric = centraldifference(parameter(g), p.h, [g](float v) { parameter(g, v, true); }, ycat);
      // Allows 2 % of the derivative plus a small part of the profile height, which matters where
      // a derivative passes near zero, as for the shifts at a peak top.
      EXPECT_NEAR(analytic[k], numeric, 0.02 * std::fabs(numeric) + 1e-4 * y0) << p.name << " at " << at;
    }
    // The scale is refined in its internal form (0.01 s)^2.
    const float s = scal.Scale(1), si = 1e-4f * s * s;
    // The internal scale is moved by 1 % up and down and converted back to s: for s = 100, si is 1
    // and s becomes about 100.50 and 99.50. The two steps span 0.02 si, the divisor below.
    scal.Scale(1) = 100.f * std::sqrt(1.01f * si);
    const double up = ycat();
    scal.Scale(1) = 100.f * std::sqrt(0.99f * si);
    const double down = ycat();
    scal.Scale(1) = s;
    EXPECT_NEAR(dscale, (up - down) / (0.02 * si), 0.01 * std::fabs(dscale)) << "scale at " << at;
  }
}

TEST_F(PowderPassTest, StructureDerivativesOfAPointEqualDifferencesOfTheProfile) {
  const std::vector<sfmodel::Model> models = sfmodel::loadmodels();
  const sfmodel::Model& m = models.at(2);
  const Pattern pat = modelpattern(m, false);
  install(pat, false, false, &m);
  ASSERT_EQ(run(true), 0);
  unsquare();
  // Finds the highest calculated point; the derivatives are compared there and close by, where the
  // atoms contribute strongly.
  int top = 1;
  for (int i = 1; i <= pwdp.NPnts; ++i)
    if (pwdp.YcPwd(i) > pwdp.YcPwd(top)) top = i;
  struct Par {
    const char* name;
    int number;
    float* value;
    float h;
  };
  // Within the parameters of an atom, offset 0 is ai, 1 to 3 are x, y, z, and 4 is the first ADP.
  const int f1 = cm4.AtParFirst(1), f2 = cm4.AtParFirst(2);
  std::vector<Par> pars = {{"x of atom 1", f1 + 1, &cm4.AtX(1, 1), 2e-4f},
                           {"z of atom 2", f2 + 3, &cm4.AtX(3, 2), 2e-4f},
                           {"ai of atom 2", f2, &cm4.Ai(2), 2e-3f * cm4.Ai(2)},
                           {"first ADP of atom 1", f1 + 4, &cm4.Beta(1, 1), 0.02f * std::fabs(cm4.Beta(1, 1))}};
  keys.Key(1) = 1;
  for (const Par& p : pars) keys.Key(p.number) = 1;
  // The last key in use is that of the last parameter of the last atom: its first number plus its
  // count, less one.
  npcom.KiEndMain = cm4.AtParFirst(cm4.NAtAll) + cm4.AtParCount(cm4.NAtAll) - 1;
  npcom.NPar = npcom.NParPos = 1 + static_cast<int>(pars.size());
  for (int point : {top - 2, top, top + 1}) {
    cmdref.IntValue(RefDerPrint) = point;
    ASSERT_EQ(run(false, false), 2);
    unsquare();
    std::vector<float> analytic;
    for (const Par& p : pars) analytic.push_back(derivs.DA[size_t(p.number)]);
    cmdref.IntValue(RefDerPrint) = 0;
    auto ycat = [&] {
      run(true, false);
      unsquare();
      return double(pwdp.YcPwd(point));
    };
    const double y0 = ycat();
    for (size_t k = 0; k < pars.size(); ++k) {
      const Par& p = pars[k];
      const double numeric = centraldifference(*p.value, p.h, [&p](float v) { *p.value = v; }, ycat);
      // The absolute part follows the rounding of the single-precision profile, an error of about
      // 1e-7 y0 divided by the step: for h = 2e-4 it is 5e-4 y0.
      EXPECT_NEAR(analytic[k], numeric, 0.01 * std::fabs(numeric) + 1e-7 * y0 / p.h) << p.name << " at " << point;
    }
  }
}

TEST_F(PowderPassTest, FailuresEndThePassWithTheirMessage) {
  const Pattern& pat = patterns().at("si");
  struct Case {
    const char* what;
    bool endrecord;
    float scale;
    const char* message;
  } cases[] = {
      {"no end record", false, float(pat.scale), "record"},
      {"zero scale", true, 0.f, "model profile doesn't fit to observed one at all"},
  };
  for (const Case& c : cases) {
    install(pat);
    // Replaces the reflection file of the pattern by one with or without its closing record.
    writem91(pat, c.endrecord);
    scal.Scale(1) = c.scale;
    // Stopping and restarting the capture drops earlier output, so the text checked below comes
    // from this pass alone.
    consolecapturestop();
    consolecapturestart();
    EXPECT_EQ(run(false), 1) << c.what;
    const std::string out = consolecapturestop();
    consolecapturestart();
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    if (!c.endrecord) {
      EXPECT_NE(out.find("run.m91"), std::string::npos) << out;
      // The reader fails one record after the last reflection, so with n reflections the message
      // names record n + 1.
      EXPECT_NE(out.find("record " + std::to_string(pat.refl.size() + 1)), std::string::npos) << out;
    }
    // The error flag raised by one case must not carry over into the next.
    units.ErrFlag = 0;
  }
}

}  // namespace
