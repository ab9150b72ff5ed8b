// Run -> Refine from a batch command file on powder data simulated in tools/ref/powderbatch_ref.py
// (cctbx F^2 of the it1992 form factors, the published Lp and pseudo-Voigt forms): the profile of
// a calculation against the simulation with the profile R factors of the summary, and a
// two-phase refinement from perturbed values to the truth with the Bragg R of its overview.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "prffile_scratch.h"
#include "refine/refinerun_scratch.h"

namespace fs = std::filesystem;

namespace {

using refinerun::Installation;
using refinerun::lines;

using refinerun::powderstructure;
using refinerun::write;

TEST(PowderBatch, CalculatedProfileAndProfileRFactorsOfSilicon) {
  Installation s({"spgroup.dat", "atoms.dat"});
  powderstructure(s.work, "si", "cycles 0\n");
  const std::string out = s.run("run->refine\n");
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  std::map<double, double> ref;
  for (const std::string& l : lines(testrun::slurp(refinerun::fixture("refine/powderbatch/si_ref.txt")))) {
    std::istringstream r(l);
    std::string key;
    double t = 0., yc = 0.;
    if (r >> key >> t >> yc && key == "point") ref[std::round(t * 1e4)] = yc;
  }
  ASSERT_EQ(ref.size(), 2501u);
  double ymax = 0.;
  for (const auto& [t, yc] : ref) ymax = std::max(ymax, yc);

  const prffile::PrfFile prf = prffile::readprf((s.work / "s.prf").string());
  // 111, 220, 311, 222 and 400 lie within the range.
  EXPECT_GE(prf.nrefl, 5) << out;
  ASSERT_EQ(prf.points.size(), ref.size()) << out;
  double worst = 0.;
  prffile::ProfileSums sums;
  int excluded = 0;
  for (const std::vector<double>& p : prf.points) {
    const auto at = ref.find(std::round(p[0] * 1e4));
    ASSERT_NE(at, ref.end()) << p[0];
    // The excluded region of .m41 (40 to 41 degrees) shows the counts, and leaves the sums.
    if (p[0] >= 40. && p[0] <= 41.) {
      ++excluded;
      EXPECT_FLOAT_EQ(float(p[2]), float(std::fabs(p[1]))) << p[0];
      continue;
    }
    worst = std::max(worst, std::fabs(p[2] - at->second));
    EXPECT_NEAR(p[4], p[0] - 0.05, 1e-4);
    sums.add(p);
  }
  EXPECT_EQ(excluded, 51);
  EXPECT_LT(worst, 1e-3 * ymax);
  // Nothing refined: Rexp from all points used.
  const std::vector<double> r = prffile::summaryrfactors((s.work / "s.smr").string());
  ASSERT_EQ(r.size(), 3u) << s.file("s.smr");
  EXPECT_NEAR(r[0], sums.rp(), 1e-4);
  EXPECT_NEAR(r[1], sums.rwp(), 1e-4);
  EXPECT_NEAR(r[2], sums.rexp(), 1e-4);
  // The noise of sqrt(y) on the true model.
  EXPECT_NEAR(r[1] / r[2], 1.0, 0.05);
}

// The last cycle's values and s.u. of the changes overview, as owner:name (the owner is the
// first word of a table's head when it starts in the first column).
struct Refined {
  double value = 0., su = 0.;
};

std::map<std::string, Refined> changes(const std::vector<std::string>& ref, int lastcycle) {
  std::map<std::string, Refined> out;
  const auto start = std::find(ref.begin(), ref.end(), "* Changes overview *");
  std::vector<std::string> names;
  std::vector<double> values;
  const std::string last = std::to_string(lastcycle);
  for (auto it = start; it != ref.end(); ++it) {
    std::istringstream words(*it);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;
    if (std::find(w.begin(), w.end(), "ch/su") != w.end()) {
      const std::string owner = (*it)[0] != ' ' ? w[0] + ":" : "";
      names.clear();
      for (size_t k = owner.empty() ? 0 : 1; k < w.size() && w[k] != "ch/su"; ++k) names.push_back(owner + w[k]);
      continue;
    }
    if (w[0] == last) {
      values.clear();
      for (size_t k = 1; k < w.size(); ++k) values.push_back(std::stod(w[k]));
    } else if (w[0] == "su" && values.size() == w.size() - 1) {
      for (size_t k = 0; k < names.size() && k < values.size(); ++k)
        out[names[k]] = {values[k], std::stod(w[k + 1])};
    }
  }
  return out;
}

// The number of the last cycle in the changes overview (the row above the first s.u. row).
int lastcycle(const std::vector<std::string>& ref) {
  std::string previous;
  for (auto it = std::find(ref.begin(), ref.end(), "* Changes overview *"); it != ref.end(); ++it) {
    std::istringstream words(*it);
    std::string w;
    if (!(words >> w)) continue;
    if (w == "su" && !previous.empty() && previous.find_first_not_of("0123456789") == std::string::npos)
      return std::stoi(previous);
    previous = w;
  }
  return -1;
}

// 100 sum|Fo^2 - Fc^2| / sum Fo^2 of the observed reflections of the Fo/Fc list of the phase.
double braggr(const std::vector<std::string>& ref, const std::string& phase, int& nobs) {
  const std::string title = "* Fo/Fc list after last cycle - " + phase + " *";
  auto it = std::find(ref.begin(), ref.end(), title);
  nobs = 0;
  if (it == ref.end()) return -1.;
  const std::regex row(R"(^\s*(-?\d+\s+){3}-?\d+\.\d+.*)");
  double num = 0., den = 0.;
  for (++it; it != ref.end() && it->rfind("* ", 0) != 0; ++it) {
    if (!std::regex_match(*it, row)) continue;
    std::istringstream r(*it);
    std::vector<std::string> w;
    for (std::string t; r >> t;) w.push_back(t);
    if (w.size() < 14) continue;
    if (w[10].find('*') != std::string::npos) continue;  // less than the observation limit
    const double fo = std::stod(w[3]), fc = std::stod(w[4]);
    num += std::fabs(fo * fo - fc * fc);
    den += fo * fo;
    ++nobs;
  }
  return den > 0. ? 100. * num / den : -1.;
}

// RBobs of the last cycle in the phase's table of the R-factors overview.
double overviewbraggr(const std::vector<std::string>& ref, const std::string& phase, int lastcycle) {
  auto it = std::find(ref.begin(), ref.end(), "* R-factors overview *");
  it = std::find(it, ref.end(), phase);
  for (; it != ref.end(); ++it) {
    std::istringstream r(*it);
    std::vector<std::string> w;
    for (std::string t; r >> t;) w.push_back(t);
    if (w.size() >= 10 && w[0] == std::to_string(lastcycle)) return std::stod(w[9]);
  }
  return -1.;
}

TEST(PowderBatch, TwoPhaseRefinementReachesTheTruth) {
  Installation s({"spgroup.dat", "atoms.dat"});
  powderstructure(s.work, "twophase", "cycles 10 print 2\n");
  const std::string out = s.run("run->refine\n");
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  // Ten cycles leave the scale a quarter of its s.u. from its end, which the run says; no
  // other Warning.
  const std::string unconverged = " Warning - the refinement did not converge in 10 cycles (max change/s.u. ";
  const std::size_t at = out.find(unconverged);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("Warning"), at + 1) << out;
  EXPECT_EQ(out.find("Warning", at + 2), std::string::npos) << out;
  const std::vector<std::string> ref = lines(s.file("s.ref"));
  // The cubic ties of Si are induced once, not again with the second phase.
  EXPECT_EQ(std::count(ref.begin(), ref.end(), "b[Si]=a[Si]"), 1);
  EXPECT_EQ(std::count(ref.begin(), ref.end(), "alpha[Mono]=90"), 1);
  const std::map<std::string, Refined> got = changes(ref, 10);
  std::map<std::string, double> truth;
  for (const std::string& l : lines(testrun::slurp(refinerun::fixture("refine/powderbatch/twophase_ref.txt")))) {
    std::istringstream r(l);
    std::string key, name;
    double v = 0.;
    if (r >> key >> name >> v && key == "true") truth[name] = v;
  }
  ASSERT_EQ(truth.size(), 31u);
  // Every refined value (s.u. above 0) is one of the truth, within 4 s.u.; the cell's volume and
  // density follow from it.
  int refined = 0;
  for (const auto& [name, r] : got) {
    if (r.su <= 0. || name.find("Volume") != std::string::npos || name.find("Density") != std::string::npos)
      continue;
    ++refined;
    const auto t = truth.find(name);
    ASSERT_NE(t, truth.end()) << name;
    EXPECT_LT(std::fabs(r.value - t->second), 4. * r.su) << name << " " << r.value << " true " << t->second
                                                          << " su " << r.su;
  }
  // The special position keeps Si1 at the origin: its coordinates are not refined.
  EXPECT_EQ(refined, 28) << s.file("s.ref");
  for (const char* name : {"Si1:x", "C1:x", "scale1", "Si:a", "Si:GW", "shift"}) EXPECT_TRUE(got.count(name)) << name;
  // The Bragg R of each phase from the reflection list as the listing gives it.
  for (const char* phase : {"Si", "Mono"}) {
    int nobs = 0;
    const double rb = braggr(ref, phase, nobs);
    EXPECT_GE(nobs, 3) << phase;
    EXPECT_NEAR(overviewbraggr(ref, phase, 10), rb, 1e-3 + 5e-4) << phase;
  }
}

// The simulated truth of a two-phase Le Bail pattern (tools/ref/lebail_twophase.py).
std::map<std::string, double> lebailtruth(const std::string& name) {
  std::map<std::string, double> truth;
  for (const std::string& l : lines(testrun::slurp(refinerun::fixture("refine/powderbatch/" + name + "_ref.txt")))) {
    std::istringstream r(l);
    std::string key, n;
    double v = 0.;
    if (r >> key >> n >> v && key == "true") truth[n] = v;
  }
  return truth;
}

// .m41 with the keys of every Gaussian width line (columns 61 to 64) set to keys.
std::string withwidthkeys(const std::string& m41, const std::string& keys) {
  std::string out;
  bool width = false;
  for (std::string l : lines(m41)) {
    if (width && l.size() >= 64) l.replace(60, 4, keys);
    width = l.rfind("# Gaussian parameters", 0) == 0;
    out += l + "\n";
  }
  return out;
}

// A Le Bail fit of two phases without atoms (tools/ref/lebail_twophase.py, lebail3) from cells
// 0.5 % off, as a crystallographer starts it: cells, zero and background on the pattern below
// 45 degrees with the widths fixed, then everything on the whole pattern. Every refined
// quantity ends within 3 s.u. of the simulated truth, the scale stays fixed, and the refined
// .m41 is read again by the next run.
TEST(PowderBatch, LeBailWithoutAtomsRefinesCellsAndProfile) {
  Installation s({"spgroup.dat", "atoms.dat"});
  powderstructure(s.work, "lebail3", "cycles 20 damp 0.5\n");
  const std::string start = s.file("s.m41"), options = "absor 1 mir 0\n";
  std::string low = withwidthkeys(start, "0000");
  ASSERT_NE(low.find(options), std::string::npos);
  low.insert(low.find(options) + options.size(), "skipfrto 45 56\n");
  write(s.work / "s.m41", low);
  const std::string first = s.run("run->refine\n");
  EXPECT_EQ(first.find("nothing to refine"), std::string::npos) << first;
  EXPECT_EQ(first.find("Error"), std::string::npos) << first;
  std::string all = withwidthkeys(s.file("s.m41"), "1010");
  const std::size_t skip = all.find("skipfrto 45 56\n");
  ASSERT_NE(skip, std::string::npos) << all;
  all.erase(skip, 15);
  powderstructure(s.work, "lebail3", "cycles 30\n");
  write(s.work / "s.m41", all);
  const std::string out = s.run("run->refine\n");
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  const std::vector<std::string> ref = lines(s.file("s.ref"));
  const std::map<std::string, Refined> got = changes(ref, lastcycle(ref));
  const std::map<std::string, double> truth = lebailtruth("lebail3");
  ASSERT_EQ(truth.size(), 14u);
  for (const auto& [name, t] : truth) {
    const auto g = got.find(name);
    ASSERT_NE(g, got.end()) << name << s.file("s.ref");
    ASSERT_GT(g->second.su, 0.) << name;
    EXPECT_LT(std::fabs(g->second.value - t), 3. * g->second.su)
        << name << " " << g->second.value << " true " << t << " su " << g->second.su;
    // And in absolute terms: cell lengths to 0.05 %, beta to 0.05 deg, the zero shift to
    // 0.01 deg, W and the background to 10 %, U to a half.
    const bool cell = name.find(":a") != std::string::npos || name.find(":b") != std::string::npos ||
                      name.find(":c") != std::string::npos;
    const double tol = cell                                  ? 5e-4 * t
                       : name == "Mono:beta"                 ? 0.05
                       : name == "shift"                     ? 1.0
                       : name.find("GU") != std::string::npos ? 0.5 * t
                                                              : 0.1 * std::fabs(t);
    EXPECT_NEAR(g->second.value, t, tol) << name;
  }
  ASSERT_TRUE(got.count("scale1"));
  EXPECT_EQ(got.at("scale1").su, 0.);
  // The profile is fitted to the noise: Rwp close to Rexp.
  const std::vector<double> r = prffile::summaryrfactors((s.work / "s.smr").string());
  ASSERT_EQ(r.size(), 3u) << s.file("s.smr");
  EXPECT_LT(r[1], 1.1 * r[2]);
  // .m41 holds the last cycle's cell and is read back by the next run.
  const std::string m41 = s.file("s.m41");
  std::ostringstream cellvalue;
  cellvalue << std::fixed << std::setprecision(6) << got.at("Mono:a").value;
  EXPECT_NE(m41.find(" " + cellvalue.str() + " "), std::string::npos) << m41;
  powderstructure(s.work, "lebail3", "cycles 0\n");
  write(s.work / "s.m41", m41);
  const std::string again = s.run("run->refine\n");
  EXPECT_EQ(again.find("Error"), std::string::npos) << again;
  EXPECT_EQ(again.find("READING ERROR"), std::string::npos) << again;
  const std::vector<double> r0 = prffile::summaryrfactors((s.work / "s.smr").string());
  ASSERT_EQ(r0.size(), 3u);
  EXPECT_LT(r0[1], 1.1 * r0[2]);
}

// Started at the simulated truth of a pattern whose Si 220 and monoclinic 113 lie 0.04 deg
// apart (lebail2), undamped Le Bail cycles stay there: every refined quantity within 3 s.u. of
// its true value and the profile fitted to the noise.
TEST(PowderBatch, LeBailStartedAtTheTruthStaysThere) {
  Installation s({"spgroup.dat", "atoms.dat"});
  powderstructure(s.work, "lebail2", "cycles 10\n");
  const std::string out = s.run("run->refine\n");
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  const std::vector<std::string> ref = lines(s.file("s.ref"));
  const std::map<std::string, Refined> got = changes(ref, lastcycle(ref));
  const std::map<std::string, double> truth = lebailtruth("lebail2");
  ASSERT_EQ(truth.size(), 14u);
  for (const auto& [name, t] : truth) {
    const auto g = got.find(name);
    ASSERT_NE(g, got.end()) << name << s.file("s.ref");
    ASSERT_GT(g->second.su, 0.) << name;
    EXPECT_LT(std::fabs(g->second.value - t), 3. * g->second.su)
        << name << " " << g->second.value << " true " << t << " su " << g->second.su;
  }
  const std::vector<double> r = prffile::summaryrfactors((s.work / "s.smr").string());
  ASSERT_EQ(r.size(), 3u) << s.file("s.smr");
  EXPECT_LT(r[1], r[2]);
}

// "derprint" 424: the derivatives of profile point 424 (28.46 degrees, on the Si 111 peak) go to
// .m88 and the run ends there, before any solution.
TEST(PowderBatch, DerivativePrintOfAPointEndsTheRun) {
  Installation s({"spgroup.dat", "atoms.dat"});
  powderstructure(s.work, "twophase", "cycles 3 derprint 424\n");
  const std::string out = s.run("run->refine\n");
  const std::vector<std::string> m88 = lines(s.file("s.m88"));
  ASSERT_GT(m88.size(), 12u) << out;
  // The point: its number, y_o (of .m92) and y_c.
  ASSERT_EQ(m88[0].size(), 28u) << m88[0];
  EXPECT_EQ(std::stoi(m88[0].substr(0, 8)), 424);
  const std::vector<std::string> m92 = lines(s.file("s.m92"));
  std::istringstream point(m92[423]);
  double th2 = 0., yo = 0.;
  point >> th2 >> yo;
  EXPECT_NEAR(th2, 28.46, 1e-6);
  EXPECT_NEAR(std::stod(m88[0].substr(8, 10)), yo, 0.051);
  const double yc = std::stod(m88[0].substr(18, 10));
  // The peaks are linear in the internal scale s = (0.01 * 0.95)^2: dy_c/ds = (y_c - y_b) / s,
  // with the Legendre background 185 + 35 x of .m41 over the range 20 to 60 degrees.
  ASSERT_EQ(m88[1].substr(0, 11), "Scale      ");
  ASSERT_EQ(m88[1].size(), 11u + 6 * 15);
  const double sint = (0.01 * 0.95) * (0.01 * 0.95), yb = 185. + 35. * (th2 - 40.) / 20.;
  EXPECT_GT(yc - yb, 500.);
  EXPECT_NEAR(std::stod(m88[1].substr(11, 15)), (yc - yb) / sint, 2e-4 * (yc - yb) / sint);
  // Under a Si peak the fraction of the second phase takes the peak from Si's fraction 1 - 0.35.
  EXPECT_NEAR(std::stod(m88[1].substr(11 + 5 * 15, 15)), -(yc - yb) / 0.65, 1e-2 * (yc - yb) / 0.65);
  // One record per atom, in the order of the model, each closed by the rule.
  std::vector<std::string> atoms;
  for (size_t k = 1; k < m88.size(); ++k)
    if (m88[k].size() > 11 && m88[k].substr(8, 3) == " : ") {
      atoms.push_back(m88[k].substr(0, 3));
      EXPECT_EQ(m88[k].size(), 11u + 10 * 15) << m88[k];
      ASSERT_LT(k + 1, m88.size());
      EXPECT_EQ(m88[k + 1], std::string(131, '-'));
    }
  EXPECT_EQ(atoms, (std::vector<std::string>{"Si1", "C1 ", "O1 ", "O2 ", "N1 "}));
  EXPECT_EQ(s.file("s.ref").find("* Changes overview *"), std::string::npos);
  // The model keeps its start values.
  EXPECT_EQ(lines(s.file("s.m40")).at(2).substr(0, 54), " 0.950000 0.000000 0.000000 0.000000 0.000000 0.350000");
  EXPECT_NE(s.file("s.m41").find("\n 2.000000 0.000000 0.000000 "), std::string::npos);
}

}  // namespace

// A powder refinement on one, two and four threads: the same .m40 and .m41 byte for byte, with
// atoms in two phases and as a Le Bail fit without them.
TEST(PowderBatch, ThreadCountLeavesTheRefinedModelUnchanged) {
  struct Case {
    const char* name;
    const char* block;
  };
  for (const Case& c : {Case{"twophase", "cycles 3\n"}, Case{"lebail3", "cycles 3 damp 0.5\n"}}) {
    std::string m40[3], m41[3];
    const char* const counts[3] = {"1", "2", "4"};
    for (int k = 0; k < 3; ++k) {
      Installation s({"spgroup.dat", "atoms.dat"});
      powderstructure(s.work, c.name, c.block);
      setenv("VORN_THREADS", counts[k], 1);
      const std::string out = s.run("run->refine\n");
      unsetenv("VORN_THREADS");
      EXPECT_EQ(out.find("Error"), std::string::npos) << c.name << " " << out;
      m40[k] = s.file("s.m40");
      m41[k] = s.file("s.m41");
    }
    ASSERT_FALSE(m41[0].empty()) << c.name;
    for (int k = 1; k < 3; ++k) {
      EXPECT_EQ(m40[k], m40[0]) << c.name << " on " << counts[k] << " threads";
      EXPECT_EQ(m41[k], m41[0]) << c.name << " on " << counts[k] << " threads";
    }
  }
}
