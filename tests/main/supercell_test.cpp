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

#include "crystal/commen.h"
#include "main/trsuper.h"
#include "platform/metrics.h"
#include "platform/modul.h"
#include "runprogram.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct BatchRun {
  testrun::Scratch s{"vorn_supercell_", {"spgroup.dat"}};
  std::string out;
  int status = 0;
  void go(const std::string& commands) {
    std::ofstream(s.work / "run.cmd") << commands;
    status = testrun::runprogram(s.work, s.inst, {"@run.cmd", "com"}, s.top / "out.txt");
    out = testrun::slurp(s.top / "out.txt");
  }
};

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

}  // namespace
