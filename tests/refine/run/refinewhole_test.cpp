// Whole single-crystal refinements in batch mode on three structures of 30 anisotropic atoms
// with noisy data (tools/ref/refinewhole_cctbx.py): the true models give cctbx's R factors and
// goodness of fit, the perturbed models refine back to the true ones within their s.u.'s, and
// a run of twelve cycles closes with the two overviews of its last six cycles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "refine/refinerun_scratch.h"

namespace fs = std::filesystem;

namespace {

using refinerun::Installation;
using refinerun::lines;

// The values of the true model computed by cctbx from its own Fcalc and the same data.
struct Reference {
  int fsquare = 0, np = 0, nobs = 0, nall = 0;
  double robs = 0, rwobs = 0, rall = 0, rwall = 0, sall = 0, sobs = 0;
};

Reference reference(const std::string& name) {
  std::ifstream in(refinerun::fixture("ref/refinewhole_cctbx.txt"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream row(l);
    std::string n;
    Reference r;
    if (row >> n >> r.fsquare >> r.np >> r.robs >> r.rwobs >> r.rall >> r.rwall >> r.nobs >> r.nall >> r.sall >> r.sobs &&
        n == name)
      return r;
  }
  ADD_FAILURE() << "no reference for " << name;
  return {};
}

void structure(const Installation& s, const std::string& name, const std::string& model, const std::string& block) {
  const std::string dir = "refine/whole/" + name + "/";
  refinerun::structure(s.work, dir + "s.m50", block, dir + model, dir + "s.m91");
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// The record of the structure's summary that begins with key, without the key.
std::string summary(const std::string& smr, const std::string& key) {
  for (const std::string& l : lines(smr))
    if (l.rfind(key, 0) == 0) return l.substr(key.size());
  return "";
}

// The rows of the R-factors overview (the first table after its title).
std::vector<std::vector<double>> overview(const std::vector<std::string>& ref) {
  std::vector<std::vector<double>> rows;
  auto at = std::find(ref.begin(), ref.end(), "* R-factors overview *");
  at = std::find_if(at, ref.end(), [](const std::string& l) { return l.rfind("Cycle    Robs", 0) == 0; });
  if (at == ref.end()) return rows;
  for (++at; at != ref.end() && !at->empty(); ++at) rows.push_back(numbers(at->substr(0, 66)));
  return rows;
}

// The atoms of a .m40 without molecules: per name the ten basic values and their s.u.'s (0
// when the file has no s.u. block); the scale and the volume fraction 2 on the scale line, and
// the mosaic spread g of the first radiation.
struct Model {
  double scale = 0, fraction = 0, g = 0;
  std::map<std::string, std::vector<double>> value, su;
};

Model readm40(const std::string& text) {
  Model m;
  const auto l = lines(text);
  const int n = std::atoi(l.at(0).substr(0, 5).c_str());
  m.scale = std::atof(l.at(1).substr(0, 9).c_str());
  m.fraction = std::atof(l.at(1).substr(45, 9).c_str());
  m.g = std::atof(l.at(4).substr(0, 9).c_str());
  auto atom = [&](size_t i, std::map<std::string, std::vector<double>>& into) {
    std::vector<double> v;
    for (int k = 0; k < 4; ++k) v.push_back(std::atof(l.at(i).substr(18 + 9 * k, 9).c_str()));
    for (int k = 0; k < 6; ++k) v.push_back(std::atof(l.at(i + 1).substr(9 * k, 9).c_str()));
    std::string name = l[i].substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    into[name] = v;
  };
  size_t i = 5;
  for (int a = 0; a < n; ++a, i += 2) atom(i, m.value);
  if (i + 1 < l.size() && !l[i].empty())
    for (int a = 0; a < n; ++a, i += 2) atom(i, m.su);
  return m;
}

// The final value and its s.u. of the overall parameter named name in the changes overview:
// the last value line and the "su" line of the block whose names line holds it.
bool overall(const std::vector<std::string>& ref, const std::string& name, double& value, double& su) {
  for (size_t k = 0; k < ref.size(); ++k) {
    std::istringstream head(ref[k]);
    std::vector<std::string> names;
    for (std::string w; head >> w;) names.push_back(w);
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end() || ref[k].rfind("            ", 0) != 0) continue;
    const size_t col = static_cast<size_t>(at - names.begin()) + 1;
    for (size_t j = k + 1; j < ref.size(); ++j)
      if (ref[j].rfind("  su", 0) == 0) {
        std::string last = ref[j - 1];
        std::replace(last.begin(), last.end(), '*', ' ');
        const auto v = numbers(last), s = numbers(ref[j].substr(4));
        if (v.size() <= col || s.size() < col) return false;
        value = v[col];
        su = s[col - 1];
        return true;
      }
  }
  return false;
}

struct Case {
  const char* name;
  const char* block;  // the run's keywords besides "cycles"
  bool twinned, extinction;
};
const Case Cases[] = {
    {"p212121", "", false, false},  // f' and f'' of Fe and S, refined on F
    {"p21c", "fsquare 1 weight 0\n", false, false},
    {"p4twin", "", true, false},  // twin fraction 0.3
    // The P2_1 2_1 2_1 structure with isotropic type I extinction, g = 0.4, refined from g = 0.
    {"p212121ext", "iext 1 itypex 1 idistr 1\n", false, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One test a structure, so that the runs can go side by side.
class RefineWhole : public ::testing::TestWithParam<Case> {};

std::string casename(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Structures, RefineWhole, ::testing::ValuesIn(Cases), casename);

TEST_P(RefineWhole, TrueModelGivesTheReferenceRFactors) {
  const Case& c = GetParam();
  const Reference r = reference(c.name);
  Installation s;
  structure(s, c.name, "true.m40", std::string("cycles 0\n") + c.block);
  const std::string out = s.run("run->refine\n");
  const auto rows = overview(lines(s.file("s.ref")));
  ASSERT_EQ(rows.size(), 1u) << out;
  const auto& v = rows[0];
  ASSERT_GE(v.size(), 8u);
  EXPECT_EQ(v[0], 0);
  // The overview gives the R factors in per cent with two decimals.
  EXPECT_NEAR(v[1] / 100, r.robs, 1e-4);
  EXPECT_NEAR(v[2] / 100, r.rwobs, 1e-4);
  EXPECT_NEAR(v[3] / 100, r.rall, 1e-4);
  EXPECT_NEAR(v[4] / 100, r.rwall, 1e-4);
  EXPECT_EQ(v[5], r.nobs);
  EXPECT_EQ(v[6], r.nall);
  EXPECT_EQ(v[7], r.np);
  // "gof:" holds S(all) and S(obs) with two decimals.
  const auto gof = numbers(summary(s.file("s.smr"), "gof:"));
  ASSERT_EQ(gof.size(), 2u) << s.file("s.smr");
  EXPECT_NEAR(gof[0], r.sall, 0.0051);
  EXPECT_NEAR(gof[1], r.sobs, 0.0051);
}

TEST_P(RefineWhole, PerturbedModelRefinesToTheTrueOne) {
  const int cycles = 20;
  const Case& c = GetParam();
  const Reference r = reference(c.name);
  Installation s;
  structure(s, c.name, "start.m40", "cycles " + std::to_string(cycles) + "\n" + c.block);
  const std::string out = s.run("run->refine\n");
  const auto ref = lines(s.file("s.ref"));
  // The convergence test ended the run before the last cycle asked for.
  const auto rows = overview(ref);
  ASSERT_FALSE(rows.empty()) << out;
  EXPECT_LT(rows.back().at(0), cycles);
  const Model truth = readm40(testrun::slurp(refinerun::fixture("refine/whole/" + std::string(c.name) + "/true.m40")));
  const Model got = readm40(s.file("s.m40"));
  ASSERT_EQ(got.su.size(), truth.value.size());
  std::vector<double> z;
  std::string far;
  auto compare = [&](const std::string& what, double value, double su, double want) {
    z.push_back((value - want) / su);
    if (std::fabs(z.back()) > 4) far += " " + what;
  };
  for (const auto& [name, want] : truth.value)
    for (int k = 0; k < 10; ++k)
      if (got.su.at(name)[k] > 0) compare(name + "#" + std::to_string(k), got.value.at(name)[k], got.su.at(name)[k], want[k]);
  double value = 0, su = 0;
  ASSERT_TRUE(overall(ref, "scale1", value, su));
  // On F^2 the overview lists the square of the scale of .m40.
  const double power = r.fsquare == 1 ? 2 : 1;
  EXPECT_NEAR(value, std::pow(got.scale, power), 2e-6);
  compare("scale1", value, su, std::pow(truth.scale, power));
  if (c.twinned) {
    ASSERT_TRUE(overall(ref, "twvol2", value, su));
    EXPECT_NEAR(value, got.fraction, 1e-6);
    compare("twvol2", value, su, truth.fraction);
  }
  if (c.extinction) {
    ASSERT_TRUE(overall(ref, "giso", value, su));
    EXPECT_NEAR(value, got.g, 1e-6);
    compare("giso", value, su, truth.g);
  }
  // Scale, x, y, z and the six U of every atom, the twin fraction or g; in P4 the z of one atom
  // fixes the origin.
  EXPECT_EQ(static_cast<int>(z.size()), r.np);
  EXPECT_EQ(far, "");
  double sum = 0;
  for (double v : z) sum += v * v;
  const double rms = std::sqrt(sum / static_cast<double>(z.size()));
  EXPECT_GE(rms, 0.7);
  EXPECT_LE(rms, 1.3);
  const std::string smr = s.file("s.smr");
  const auto gof = numbers(summary(smr, "gof:"));
  ASSERT_EQ(gof.size(), 2u) << smr;
  EXPECT_GE(gof[0], 0.8);
  EXPECT_LE(gof[0], 1.2);
  const auto rf = numbers(summary(smr, "rfactors1:"));
  ASSERT_EQ(rf.size(), 7u) << smr;
  EXPECT_LE(rf[3], r.rwall + 0.0005);
}

// The scale pre-test of the first cycle on F^2 from the true scale (1.2): the perturbed start
// model's misfit moves the one-parameter optimum of k^2 by 22 s.u. (cctbx, tools/ref/
// scalepretest_cctbx.py: 1.44 - 0.332367, s.u. 0.014803), so the cycle is repeated from that
// value; from the true model the shift is 0.5 s.u. and the cycle is not repeated.
TEST(RefineRuns, ScalePretestRepeatsTheFirstCycleOnlyForAShiftOfTenSu) {
  const struct {
    const char* model;
    bool repeated;
    double k2;  // k^2 at the start of cycle 0 in the changes overview
  } cases[] = {{"start.m40", true, 1.107633}, {"true.m40", false, 1.44}};
  for (const auto& c : cases) {
    Installation s;
    structure(s, "p21c", c.model, "cycles 1\nfsquare 1 weight 0\n");
    std::string m40 = s.file("s.m40");
    m40.replace(m40.find('\n') + 1, 9, " 1.200000");
    refinerun::write(s.work / "s.m40", m40);
    const std::string out = s.run("run->refine\n");
    EXPECT_EQ(out.find("Change for scale factor(s) too large.") != std::string::npos, c.repeated) << c.model << out;
    const auto ref = lines(s.file("s.ref"));
    const auto head = std::find_if(ref.begin(), ref.end(), [](const std::string& l) {
      return l.rfind("            scale1", 0) == 0;
    });
    ASSERT_TRUE(head != ref.end() && head + 1 != ref.end()) << c.model;
    std::string row = head[1];
    std::replace(row.begin(), row.end(), '*', ' ');
    const auto v = numbers(row);
    ASSERT_GE(v.size(), 2u) << row;
    EXPECT_EQ(v[0], 0) << row;
    EXPECT_NEAR(v[1], c.k2, 2e-5) << c.model;
  }
}

// Twelve cycles of the small P2_1/c structure with every correlation listed ("corr" 0): the
// overviews show the last six cycles, the final values are those of .m40, the cycle files are
// gone and 20 of the correlations of the nine refined parameters are listed.
TEST(RefineRuns, TwelveCyclesCloseWithTheOverviewsOfTheLastSix) {
  Installation s;
  refinerun::structure(s.work, "fourier/p21c/s.m50", "cycles 12 convchck 0 corr 0\n", "fourier/p21c/s.m40",
                       "refine/refine_p21c.m91");
  const std::string out = s.run("run->refine\n");
  const auto ref = lines(s.file("s.ref"));
  const auto rows = overview(ref);
  ASSERT_EQ(rows.size(), 6u) << out;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(rows[static_cast<size_t>(k)].at(0), 7 + k);
  const int np = static_cast<int>(rows[0].at(7));
  EXPECT_EQ(np, 9);

  // Every block of the changes overview: names, cycles 7 ... 11 and the final values of 12,
  // the s.u. line and a line of 128 "=".
  const Model m = readm40(s.file("s.m40"));
  auto at = std::find(ref.begin(), ref.end(), "* Changes overview *");
  ASSERT_NE(at, ref.end());
  int blocks = 0;
  for (auto l = at; l != ref.end(); ++l) {
    if (*l != std::string(128, '=')) continue;
    ++blocks;
    ASSERT_GE(l - at, 9);
    EXPECT_EQ(l[-1].rfind("  su", 0), 0u) << l[-1];
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::atoi(l[-7 + k].substr(0, 4).c_str()), 7 + k) << l[-7 + k];
    // The names line; an atom's block gives its occupancy, coordinates and U.
    std::string name = l[-8].substr(0, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    std::string final = l[-2];
    std::replace(final.begin(), final.end(), '*', ' ');
    const auto v = numbers(final);
    if (m.value.count(name) != 0) {
      const auto& want = m.value.at(name);
      ASSERT_GE(v.size(), 6u);
      for (int k = 0; k < 5; ++k) EXPECT_NEAR(v[static_cast<size_t>(k) + 1], want[static_cast<size_t>(k)], 1e-6) << name << k;
    } else {
      EXPECT_NE(l[-8].find("scale1"), std::string::npos) << l[-8];
      EXPECT_NEAR(v.at(1), m.scale, 1e-6);
    }
  }
  EXPECT_EQ(blocks, 3);  // scale, C1, O1
  EXPECT_FALSE(fs::exists(s.work / "s.l79"));
  for (int u = 61; u <= 66; ++u) EXPECT_FALSE(fs::exists(s.work / ("s.l" + std::to_string(u)))) << u;

  // Every pair of the nine parameters is above "corr" 0: the 20 of largest |r|, in two columns.
  char line[96];
  std::snprintf(line, sizeof line, "There were %3d correlations larger than  0.000 in last refinement cycle", np * (np - 1) / 2);
  auto count = std::find(ref.begin(), ref.end(), line);
  ASSERT_NE(count, ref.end());
  EXPECT_EQ(count[1], " from which 20 largest will be printed");
  std::vector<double> r[2];
  for (int k = 0; k < 10; ++k) {
    const std::string& line = count[2 + k];
    ASSERT_GT(line.size(), 63u) << line;
    r[0].push_back(std::fabs(std::atof(line.substr(0, 6).c_str())));
    r[1].push_back(std::fabs(std::atof(line.substr(63, 6).c_str())));
    EXPECT_NE(line.find(" correlation  : "), std::string::npos);
  }
  EXPECT_TRUE(count[12].empty());
  r[0].insert(r[0].end(), r[1].begin(), r[1].end());
  EXPECT_TRUE(std::is_sorted(r[0].rbegin(), r[0].rend())) << "not by decreasing |r|";
}

}  // namespace

// The 30-atom P2_1/c structure refined from its perturbed start on one, two and four threads:
// the same .m40 byte for byte.
TEST(RefineRuns, ThreadCountLeavesTheRefinedModelUnchanged) {
  std::string m40[3];
  const char* const counts[3] = {"1", "2", "4"};
  for (int k = 0; k < 3; ++k) {
    Installation s;
    structure(s, "p21c", "start.m40", "cycles 4\nfsquare 1 weight 0\n");
    setenv("VORN_THREADS", counts[k], 1);
    const std::string out = s.run("run->refine\n");
    unsetenv("VORN_THREADS");
    ASSERT_FALSE(overview(lines(s.file("s.ref"))).empty()) << out;
    m40[k] = s.file("s.m40");
  }
  ASSERT_FALSE(m40[0].empty());
  EXPECT_EQ(m40[1], m40[0]);
  EXPECT_EQ(m40[2], m40[0]);
}
