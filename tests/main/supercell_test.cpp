// Tools->Transformations->Go to supercell structure: a (3+1) structure with q = a*/2 and
// "commen 2 1 1" becomes a 3-D structure in the doubled cell. Positions against numpy, the
// group number against spglib (tools/ref/supercell_ref.py), indices by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/commen.h"
#include "main/trsuper.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

using toolrun::lines;

struct BatchRun : toolrun::Run {
  BatchRun() : Run("vorn_supercell_") {}
  void go(const std::string& commands) { Run::go("com", commands); }
  using Run::go;
};

// The atom records of an .m40 (s.u. records left out): name -> occupancy, x, y, z, and the line
// that follows (the harmonic tensor).
struct NewAtom {
  double occ, x[3];
  std::string next;
};
std::map<std::string, NewAtom> atomsof(const std::string& m40) {
  std::map<std::string, NewAtom> out;
  const std::vector<std::string> l = lines(m40);
  for (std::size_t i = 0; i + 1 < l.size(); ++i) {
    if (l[i].size() < 54 || l[i][0] == ' ' || l[i].substr(9, 9).find_first_not_of(' ') == std::string::npos) continue;
    NewAtom a{std::stod(l[i].substr(18, 9)), {}, l[i + 1]};
    for (int k = 0; k < 3; ++k) a.x[k] = std::stod(l[i].substr(27 + 9 * static_cast<std::size_t>(k), 9));
    out[l[i].substr(0, l[i].find(' '))] = a;
  }
  return out;
}

// The distance of two fractional coordinates modulo 1.
double mod1(double a, double b) {
  const double d = a - b;
  return std::fabs(d - std::round(d));
}

const char* const Commands =
    "Tools->Transformations->Go to supercell structure\n"
    "Type name of the super-structure = super\n"
    "Ok\n"
    "No\n";

TEST(SupercellStructure, ModulatedAtomInTheDoubledCell) {
  BatchRun r;
  fs::copy(fs::path(VORN_TEST_DATA) / "main/com", r.s.work, fs::copy_options::recursive);
  std::map<std::string, std::string> before;
  for (const char* ext : {".m50", ".m40", ".m91"}) before[ext] = testrun::slurp(r.s.work / (std::string("com") + ext));
  r.go(Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  std::map<std::string, std::vector<double>> ref;
  int number = 0;
  for (const std::string& l : lines(testrun::slurp(fs::path(VORN_TEST_DATA) / "main/supercell_ref.txt"))) {
    std::istringstream in(l);
    std::string w;
    in >> w;
    if (w == "spgroup") in >> number;
    else ref[w] = {0, 0, 0}, in >> ref[w][0] >> ref[w][1] >> ref[w][2];
  }
  const std::string m50 = testrun::slurp(r.s.work / "super.m50");
  EXPECT_EQ(m50.find("\nndim"), std::string::npos) << m50;
  EXPECT_EQ(m50.find("\ncommen"), std::string::npos) << m50;
  EXPECT_NE(m50.find("unitsnumb 2"), std::string::npos) << m50;
  bool cell = false, group = false;
  for (const std::string& l : lines(m50)) {
    std::istringstream in(l);
    std::string w;
    in >> w;
    if (w == "cell") {
      double a, b, c;
      in >> a >> b >> c;
      EXPECT_NEAR(a, 8.2, 1e-4);
      EXPECT_NEAR(b, 5.2, 1e-4);
      EXPECT_NEAR(c, 6.3, 1e-4);
      cell = true;
    }
    if (w == "spgroup") {
      std::string symbol;
      int n = 0;
      in >> symbol >> n;
      EXPECT_EQ(n, number) << l;
      group = true;
    }
  }
  EXPECT_TRUE(cell && group) << m50;
  // The atoms: O1-1 and O1-2 where numpy puts them.
  int found = 0;
  for (const std::string& l : lines(testrun::slurp(r.s.work / "super.m40"))) {
    const std::string name = l.substr(0, l.find(' '));
    if (!ref.count(name) || l.size() < 54 || l.substr(9, 9).find_first_not_of(' ') == std::string::npos) continue;
    ++found;
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(std::stod(l.substr(27 + 9 * static_cast<std::size_t>(k), 9)), ref[name][static_cast<std::size_t>(k)], 2e-6) << l;
  }
  EXPECT_EQ(found, 2) << testrun::slurp(r.s.work / "super.m40");
  // Reflections: H = (2 h + m, k, l), by hand.
  const std::vector<std::string> m91 = lines(testrun::slurp(r.s.work / "super.m91"));
  const std::vector<std::vector<int>> want = {{2, 0, 0}, {3, 0, 0}, {-1, 1, 2}, {5, 1, 0}, {-3, 0, 3}};
  ASSERT_EQ(m91.size(), want.size() + 1);
  for (std::size_t i = 0; i < want.size(); ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(std::stoi(m91[i].substr(4 * static_cast<std::size_t>(k), 4)), want[i][static_cast<std::size_t>(k)]) << m91[i];
  EXPECT_EQ(m91.back(), " 999");
  EXPECT_EQ(m91[0].substr(12), "    120.0      2.0 1 0 0  0.0000");
  for (const auto& [ext, bytes] : before) EXPECT_EQ(testrun::slurp(r.s.work / ("com" + ext)), bytes) << ext;
  EXPECT_FALSE(fs::exists(r.s.work / "com_m40.tmp"));
}

TEST(SupercellStructure, AtomsOfMoleculesAreExpandedToo) {
  BatchRun r;
  fs::copy(fs::path(VORN_TEST_DATA) / "main/com", r.s.work, fs::copy_options::recursive);
  std::string m40 = testrun::slurp(r.s.work / "com.m40");
  m40.replace(0, 21, "    1    1    0    0\n    1    1\n");
  const std::size_t su = m40.find("O1                 0.000000");
  m40.insert(su,
             "Mol1      0 1               0.100000 0.200000 0.300000\n"
             "O9        1  1     1.000000 0.100000 0.200000 0.300000\n"
             " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0001100000\n"
             "pos#1     1  0     1.000000                                 000  0  0  0\n"
             "    0.000    0.000    0.000 0.000000 0.000000 0.000000      0000111\n");
  std::ofstream(r.s.work / "com.m40") << m40;
  r.go(Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("atoms of molecule(s) will be first"), std::string::npos) << r.out;
  const std::string out40 = testrun::slurp(r.s.work / "super.m40");
  // The model atom, made independent (named O9a by the editor), in both subcells: x = (n + 0.1) / 2.
  std::vector<double> x;
  for (const std::string& l : lines(out40))
    if (l.rfind("O9a-", 0) == 0 && l.substr(9, 9).find_first_not_of(' ') != std::string::npos) {
      x.push_back(std::stod(l.substr(27, 9)));
      EXPECT_NEAR(std::stod(l.substr(36, 9)), 0.2, 1e-6) << l;
    }
  ASSERT_EQ(x.size(), 2u) << out40;
  EXPECT_NEAR(x[0], 0.05, 1e-6);
  EXPECT_NEAR(x[1], 0.55, 1e-6);
  EXPECT_NE(out40.find("\nO1-1 "), std::string::npos) << out40;
}

// A (3+1) P1 structure of n independent atoms on a grid, no waves.
void gridstructure(const fs::path& work, int n) {
  std::string m50 = testrun::slurp(fs::path(VORN_TEST_DATA) / "main/com/com.m50");
  m50.replace(m50.find("spgroup P-1(abg)0 2 1"), 21, "spgroup P1(abg)0 1 1");
  m50.replace(m50.find("symmetry -x1 -x2 -x3 -x4\n"), 25, "");
  std::ofstream(work / "com.m50") << m50;
  std::ofstream m40(work / "com.m40");
  char line[128];
  std::snprintf(line, sizeof line, "%5d%5d%5d%5d\n", n, 0, 0, 0);
  m40 << line << " 1.000000 0.000000 0.000000 0.000000 0.000000 0.000000      100000\n 0.000000\n"
      << " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n"
      << " 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000      000000\n";
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "%-8s  1  1     1.000000%9.6f%9.6f%9.6f      000  0  0  0\n",
                  ("O" + std::to_string(i + 1)).c_str(), (i % 7) / 7.0, (i / 7 % 7) / 7.0, (i / 49) / 7.0);
    m40 << line << " 0.010000 0.000000 0.000000 0.000000 0.000000 0.000000      0000000000\n";
  }
}

TEST(SupercellStructure, FiveHundredAtomsAndOneMore) {
  for (int n : {250, 251}) {
    SCOPED_TRACE(n);
    BatchRun r;
    gridstructure(r.s.work, n);
    r.go(Commands);
    const fs::path tmp = r.s.work / "#tmp#.m40";
    if (n == 250) {
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(fs::exists(r.s.work / "super.m40"));
      EXPECT_FALSE(fs::exists(tmp));
    } else {
      EXPECT_NE(r.out.find("The number of atoms in the supercell structure exceeds the maximal"), std::string::npos)
          << r.out;
      EXPECT_FALSE(fs::exists(r.s.work / "super.m40"));
      ASSERT_TRUE(fs::exists(tmp));
      const std::vector<std::string> t = lines(testrun::slurp(tmp));
      ASSERT_FALSE(t.empty());
      EXPECT_EQ(t[0].substr(0, 5), "  502");
      EXPECT_TRUE(fs::exists(r.s.work / "super.m50"));
    }
  }
}

TEST(SupercellStructure, IndicesAndNames) {
  vorn::metrics.KPhase = 1;
  vorn::modul.NDim = 4;
  vorn::modul.NDimI = 1;
  vorn::modul.QVec(1, 1, 1, 1) = 1.f / 3.f;
  vorn::commen.NCommen(1, 1, 1) = 3;
  vorn::commen.NCommen(2, 1, 1) = vorn::commen.NCommen(3, 1, 1) = 1;
  const struct {
    int ih[4];
    bool ok;
    int h[3];
  } cases[] = {{{1, 0, 0, 1}, true, {4, 0, 0}}, {{0, 2, 1, -2}, true, {-2, 2, 1}}};
  for (const auto& c : cases) {
    int h[3];
    EXPECT_EQ(vorn::supercellindices(c.ih, h), c.ok);
    EXPECT_EQ(h[0], c.h[0]);
    EXPECT_EQ(h[1], c.h[1]);
    EXPECT_EQ(h[2], c.h[2]);
  }
  // With two subcells along a, q = a*/3 leaves a third of an index.
  vorn::commen.NCommen(1, 1, 1) = 2;
  const int ih[4] = {1, 0, 0, 1};
  int h[3];
  EXPECT_FALSE(vorn::supercellindices(ih, h));
  vorn::modul.NDim = 3;
  vorn::modul.NDimI = 0;
  vorn::modul.QVec(1, 1, 1, 1) = 0.f;
  vorn::commen.NCommen(1, 1, 1) = 0;
  vorn::commen.NCommen(2, 1, 1) = vorn::commen.NCommen(3, 1, 1) = 0;
  EXPECT_EQ(vorn::supercellname("O1", 6, 7), "O1-7");
  EXPECT_EQ(vorn::supercellname("Oxygen12", 6, 3), "Oxygen-3");
  EXPECT_EQ(vorn::supercellname("Oxygen12", 5, 12), "Oxyge-12");
}

// Two composite parts: part 2 (c2 = 5, c2* = q) has 3 subcells in the supercell of 15, part 1
// five; each copy is placed through its own part's axes (numpy via Cartesian space,
// tools/ref/supercell_composite_ref.py); a part-2 tensor reaches the supercell's axes, so its U on
// file stays (without the part's tensor matrix U33 would come out 9/25 of itself).
TEST(SupercellStructure, CompositePartsThroughTheirOwnAxes) {
  BatchRun r;
  r.start("comp2c");
  r.go("comp2c", Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string m40 = testrun::slurp(r.s.work / "super.m40"), m50 = testrun::slurp(r.s.work / "super.m50");
  EXPECT_EQ(m50.find("wmatrix"), std::string::npos) << m50;
  EXPECT_NE(m50.find("cell 5 5 15 "), std::string::npos) << m50;
  const std::map<std::string, NewAtom> got = atomsof(m40);
  std::size_t n = 0;
  std::vector<double> beta;
  for (const std::string& l : lines(testrun::slurp(fs::path(VORN_TEST_DATA) / "main/supercell_composite_ref.txt"))) {
    std::istringstream in(l);
    std::string w;
    in >> w;
    std::vector<double> v;
    for (double d; in >> d;) v.push_back(d);
    if (w == "adp") {
      beta = v;
      continue;
    }
    ++n;
    ASSERT_TRUE(got.count(w)) << w << "\n" << m40;
    for (int k = 0; k < 3; ++k) EXPECT_LT(mod1(got.at(w).x[k], v[static_cast<std::size_t>(k)]), 2e-6) << w << " " << k;
  }
  EXPECT_EQ(got.size(), n) << m40;
  ASSERT_EQ(beta.size(), 6u);
  for (const char* name : {"O1-1", "O1-2", "O1-3"}) {
    std::istringstream in(got.at(name).next);
    for (std::size_t k = 0; k < 6; ++k) {
      double v = 0;
      in >> v;
      EXPECT_NEAR(v, beta[k], 2e-6) << name << " " << k;
    }
  }
}

// Special functions along q = a*/4 in four subcells, by hand (t = (n + x1)/4):
// Ca1, crenel centre 0.9 width 0.3: t = 0.025 and 0.775 lie within it, so copies 1 and 4 only;
// Ca2, centre 0.3 width 0.55: t = 0.025 lies 0.275 below the centre, on the edge, and counts;
// S1, saw-tooth u = (0.04, 0, 0) centre 0.4 width 0.6: delta = -0.25, 0, 0.25 move x1 by
// delta/0.3 u, the fourth (delta 0.5) is outside; S2 the step of the same wave: +u inside, -u outside.
TEST(SupercellStructure, CrenelAndSawToothCopies) {
  BatchRun r;
  r.start("special");
  r.go("special", Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string m40 = testrun::slurp(r.s.work / "super.m40");
  const std::map<std::string, NewAtom> got = atomsof(m40);
  const struct {
    const char* name;
    double occ, x1, x2, x3;
  } want[] = {{"Ca1-1", 1, 0.025, 0.2, 0.3},          {"Ca1-4", 1, 0.775, 0.2, 0.3},
              {"Ca2-1", 0.5, 0.025, 0.7, 0.8},        {"Ca2-2", 0.5, 0.275, 0.7, 0.8},
              {"Ca2-3", 0.5, 0.525, 0.7, 0.8},        {"S1-1", 1, 0.5666667 / 4, 0.5, 0.5},
              {"S1-2", 1, 0.4, 0.5, 0.5},             {"S1-3", 1, 2.6333333 / 4, 0.5, 0.5},
              {"S2-1", 1, 0.16, 0.1, 0.9},            {"S2-2", 1, 0.41, 0.1, 0.9},
              {"S2-3", 1, 0.66, 0.1, 0.9},            {"S2-4", 1, 0.89, 0.1, 0.9}};
  for (const auto& w : want) {
    ASSERT_TRUE(got.count(w.name)) << w.name << "\n" << m40;
    const NewAtom& a = got.at(w.name);
    EXPECT_NEAR(a.occ, w.occ, 1e-6) << w.name;
    EXPECT_LT(mod1(a.x[0], w.x1), 2e-6) << w.name;
    EXPECT_LT(mod1(a.x[1], w.x2), 2e-6) << w.name;
    EXPECT_LT(mod1(a.x[2], w.x3), 2e-6) << w.name;
  }
  EXPECT_EQ(got.size(), std::size(want)) << m40;
}

// A powder structure: the pattern is copied as it is, the powder cell doubles along a and the
// strain coefficient of the quadruple (a, b, c, d) is divided by N(a) N(b) N(c) N(d) with
// N = (2, 1, 1): 2 to the number of 1s in it, by hand.
TEST(SupercellStructure, PowderPatternAndStrain) {
  BatchRun r;
  r.start("compwd");
  r.go("compwd", Commands);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testrun::slurp(r.s.work / "super.m92"), testrun::slurp(r.s.work / "compwd.m92"));
  EXPECT_FALSE(fs::exists(r.s.work / "super.m91"));
  const std::vector<std::string> m41 = lines(testrun::slurp(r.s.work / "super.m41"));
  std::vector<double> strain, cell;
  for (std::size_t i = 0; i + 1 < m41.size(); ++i) {
    if (m41[i].rfind("# Cell parameters", 0) == 0) {
      std::istringstream in(m41[i + 1].substr(0, 54));
      for (double v; in >> v;) cell.push_back(v);
    }
    if (m41[i].rfind("# Strain parameters", 0) == 0)
      for (std::size_t k = i + 1; k <= i + 3 && k < m41.size(); ++k)
        for (std::size_t f = 0; f + 9 <= std::min<std::size_t>(m41[k].size(), 54); f += 9) {
          const std::string field = m41[k].substr(f, 9);
          if (field.find_first_not_of(' ') != std::string::npos) strain.push_back(std::stod(field));
        }
  }
  ASSERT_GE(cell.size(), 3u) << testrun::slurp(r.s.work / "super.m41");
  EXPECT_NEAR(cell[0], 8.2, 1e-5);
  EXPECT_NEAR(cell[1], 5.2, 1e-5);
  ASSERT_EQ(strain.size(), 15u) << testrun::slurp(r.s.work / "super.m41");
  const int ones[15] = {4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0};
  for (int k = 0; k < 15; ++k) EXPECT_NEAR(strain[static_cast<std::size_t>(k)], (k + 1) / std::pow(2.0, ones[k]), 1e-5) << k;
  EXPECT_EQ(testrun::slurp(r.s.work / "compwd.m41"), testrun::slurp(fs::path(VORN_TEST_DATA) / "main/compwd/compwd.m41"));
}

}  // namespace
