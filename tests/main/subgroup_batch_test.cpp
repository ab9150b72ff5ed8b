// Tools->Transformations->Go to subgroup structure in batch runs: P21/c to P21 with the
// inversion as representative and twinning, and a subgroup that loses only the centring.
// The operators of the new structures are those that gemmi names (tools/ref/subgroup_ref.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

using toolrun::lines;

// An operator in one spelling: the terms of each component sorted ("1/2+y" as "y+1/2").
std::string canonical(const std::string& op) {
  std::string out;
  std::istringstream in(op);
  for (std::string c; std::getline(in, c, ',');) {
    std::vector<std::string> terms;
    std::string t;
    for (char ch : c) {
      if ((ch == '+' || ch == '-') && !t.empty()) {
        terms.push_back(t);
        t.clear();
      }
      t += ch;
    }
    terms.push_back(t);
    for (std::string& w : terms)
      if (w[0] != '-' && w[0] != '+') w = "+" + w;
    std::sort(terms.begin(), terms.end());
    if (!out.empty()) out += ",";
    for (const std::string& w : terms) out += w;
  }
  return out;
}

// The operators of the "symmetry" records, blanks replaced by commas.
std::set<std::string> operators(const std::string& m50) {
  std::set<std::string> ops;
  for (std::string l : lines(m50)) {
    if (l.rfind("symmetry ", 0) != 0) continue;
    std::istringstream in(l.substr(9));
    std::string w, op;
    while (in >> w) op += (op.empty() ? "" : ",") + w;
    ops.insert(canonical(op));
  }
  return ops;
}

// The operators and gemmi's name of reference case k.
std::pair<std::set<std::string>, std::string> reference(int k) {
  const std::vector<std::string> ref = lines(testrun::slurp(fs::path(VORN_TEST_DATA) / "main/subgroup_ref.txt"));
  const std::string& l = ref.at(static_cast<std::size_t>(k));
  const std::size_t bar = l.find(" | ");
  std::set<std::string> ops;
  std::istringstream in(l.substr(0, bar));
  for (std::string op; std::getline(in, op, ';');) {
    op.erase(std::remove(op.begin(), op.end(), ' '), op.end());
    ops.insert(canonical(op));
  }
  return {ops, l.substr(bar + 3)};
}

// The atom records of an .m40 (name, type, ADP order, occupancy, x, y, z).
struct Atom {
  std::string name;
  float occ, x, y, z;
};
std::vector<Atom> atoms(const std::string& m40) {
  std::vector<Atom> out;
  for (const std::string& l : lines(m40)) {
    if (l.size() < 54 || l[0] == ' ') continue;
    if (l.size() > 19 && l.substr(9, 9).find_first_not_of(' ') == std::string::npos) continue;  // s.u. record
    out.push_back({l.substr(0, l.find(' ')), std::stof(l.substr(18, 9)), std::stof(l.substr(27, 9)),
                   std::stof(l.substr(36, 9)), std::stof(l.substr(45, 9))});
  }
  return out;
}

struct BatchRun : toolrun::Run {
  BatchRun() : Run("vorn_subgroup_") {}
  std::string commands;
  void start(const char* fixture, const std::string& c) {
    Run::start(fixture);
    commands = c;
  }
  void go(const char* name) { Run::go(name, commands); }
};

// P2_1/c to P2_1 without the inversion, the inversion as the representative, twinned, as "sub".
const char* const ToP21 = "Tools->Transformations->Go to subgroup structure\n"
                          "Inversion center = off\n"
                          "Define subgroup = -x 1/2+y 1/2-z\n"
                          "Complete subgroup\n"
                          "Ok\n"
                          "Yes\n"
                          "Select one representative of the 2nd coset = -x -y -z\n"
                          "Ok\n"
                          "Name of structure = sub\n"
                          "Ok\n"
                          "No\n";

TEST(SubgroupBatch, P21cToP21WithTwinningByTheInversion) {
  BatchRun r;
  r.start("p21c", ToP21);
  const std::string m50 = testrun::slurp(r.s.work / "p21c.m50"), m40 = testrun::slurp(r.s.work / "p21c.m40");
  r.go("p21c");
  ASSERT_EQ(r.status, 0) << r.out;
  // The dialog showed the completed subgroup.
  EXPECT_NE(r.out.find("Define subgroup: Complete subgroup pressed"), std::string::npos) << r.out;
  const std::string sub50 = testrun::slurp(r.s.work / "sub.m50");
  const auto [ops, gemminame] = reference(0);
  EXPECT_EQ(gemminame, "P 1 21 1");
  EXPECT_EQ(operators(sub50), ops) << sub50;
  EXPECT_EQ(sub50.find("\ncentro"), std::string::npos) << sub50;
  EXPECT_NE(sub50.find("unitsnumb 8"), std::string::npos) << sub50;
  // Two domains, the second the inversion.
  const std::size_t tw = sub50.find("twin 2");
  ASSERT_NE(tw, std::string::npos) << sub50;
  std::istringstream mat(sub50.substr(sub50.find('\n', tw) + 1));
  std::vector<float> t(9);
  for (float& v : t) mat >> v;
  EXPECT_EQ(t, (std::vector<float>{-1, 0, 0, 0, -1, 0, 0, 0, -1}));
  // A general atom gives two, the atom on the inversion centre stays one.
  const std::vector<Atom> a = atoms(testrun::slurp(r.s.work / "sub.m40"));
  ASSERT_EQ(a.size(), 3u) << testrun::slurp(r.s.work / "sub.m40");
  // Fe1 and its image merge: the site has lost its inversion, the occupancy doubles.
  EXPECT_EQ(a[0].name.rfind("Fe1", 0), 0u) << a[0].name;
  EXPECT_FLOAT_EQ(a[0].occ, 1.f);
  int o = 0;
  for (const Atom& at : a)
    if (at.name.rfind("O1", 0) == 0) {
      ++o;
      EXPECT_NEAR(std::fabs(at.x), 0.1f, 1e-5f);
      EXPECT_NEAR(std::fabs(at.y), 0.2f, 1e-5f);
    }
  EXPECT_EQ(o, 2);
  // The current structure stays as it was.
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m50"), m50);
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m40"), m40);
}

TEST(SubgroupBatch, LosingTheCentringOffersNoTwinAndDoublesZ) {
  BatchRun r;
  r.start("c2m", "Tools->Transformations->Go to subgroup structure\n"
                 "Centring = off\n"
                 "Define subgroup = -x y -z\n"
                 "Complete subgroup\n"
                 "Ok\n"
                 "Yes\n"
                 "Select one representative of the 2nd coset = 1/2+x 1/2+y z\n"
                 "Ok\n"
                 "Name of structure = sub\n"
                 "Ok\n"
                 "No\n");
  r.go("c2m");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("twinned structure"), std::string::npos) << r.out;
  const std::string sub50 = testrun::slurp(r.s.work / "sub.m50");
  const auto [ops, gemminame] = reference(1);
  EXPECT_EQ(gemminame, "P 1 2/m 1");
  std::set<std::string> stored = operators(sub50);
  // The inversion is implied ("centro") and not stored.
  EXPECT_NE(sub50.find("\ncentro"), std::string::npos) << sub50;
  EXPECT_EQ(stored, (std::set<std::string>{canonical("x,y,z"), canonical("-x,y,-z")})) << sub50;
  for (const std::string& op : stored) EXPECT_EQ(ops.count(op), 1u) << op;
  EXPECT_NE(sub50.find("unitsnumb 4"), std::string::npos) << sub50;
  EXPECT_EQ(sub50.find("twin"), std::string::npos) << sub50;
  EXPECT_EQ(sub50.find("lattvec"), std::string::npos) << sub50;
  EXPECT_EQ(atoms(testrun::slurp(r.s.work / "sub.m40")).size(), 2u) << testrun::slurp(r.s.work / "sub.m40");
}

TEST(SubgroupBatch, ReflectionsOfM91GoThroughM95) {
  BatchRun r;
  r.start("p21c", ToP21);
  std::ofstream(r.s.work / "p21c.m91") << "   1   0   0    120.0      2.0 1 0 1  0.0000\n"
                                          "   0   2   1     80.5      1.5 1 0 1  0.0000\n"
                                          " 901   0   0      1.0      1.0 1 0 1  0.0000\n";
  const std::string m91 = testrun::slurp(r.s.work / "p21c.m91");
  r.go("p21c");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Input unaveraged reflection file M95 doesn't exist"), std::string::npos) << r.out;
  const std::vector<std::string> m95 = lines(testrun::slurp(r.s.work / "sub.m95"));
  // Two reflections of two lines each; the record at 901 ends the conversion.
  ASSERT_EQ(m95.size(), 4u) << testrun::slurp(r.s.work / "sub.m95");
  EXPECT_EQ(m95[0].substr(0, 18), "     1   1   0   0");
  // theta of 100: sin(theta) = lambda / (2 a sin(beta)), by hand 2.963 degrees.
  EXPECT_NEAR(std::stod(m95[0].substr(32, 7)), 2.96, 0.006) << m95[0];
  EXPECT_NEAR(std::stod(m95[0].substr(39, 7)), 2.96, 0.006) << m95[0];
  EXPECT_EQ(m95[2].substr(0, 18), "     2   0   2   1");
  EXPECT_FALSE(testrun::slurp(r.s.work / "sub.m91").empty());
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m91"), m91);
}

TEST(SubgroupBatch, UnclosedOperatorsAreRefusedWithoutDialog) {
  BatchRun r;
  r.start("p21c", "Tools->Transformations->Go to subgroup structure\n");
  // A 4-fold axis without its square.
  std::string m50 = testrun::slurp(r.s.work / "p21c.m50");
  m50.replace(m50.find("symmetry -x y+1/2 -z+1/2"), 24, "symmetry -y x z");
  m50.replace(m50.find("spgroup P21/c 14 2"), 18, "spgroup P4 75 4");
  m50.replace(m50.find("cell 7.1 9.3 11.2 90 104.5 90"), 29, "cell 7.1 7.1 11.2 90 90 90");
  m50.replace(m50.find("centro\n"), 7, "");
  std::ofstream(r.s.work / "p21c.m50") << m50;
  r.go("p21c");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the set of symmetry operators is not complete or does not"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Define subgroup"), std::string::npos) << r.out;
}

// P-3 to P-1, index 3: two cosets of the threefold rotations, each taken by its preselected
// first member, and three twin domains. The general atom gives three atoms, the images of
// (0.1, 0.2, 0.3) under the threefold axis up to the inversion that P-1 keeps, by hand; Fe1 on
// the -3 site (occupancy 1/6) stays one atom on the -1 site with 3 x 1/6.
TEST(SubgroupBatch, IndexThreeWithTwoCosetsToChoose) {
  BatchRun r;
  r.start("p3i", "Tools->Transformations->Go to subgroup structure\n"
                 "Define subgroup = x y z\n"
                 "Complete subgroup\n"
                 "Ok\n"
                 "Yes\n"
                 "Ok\n"
                 "Ok\n"
                 "Name of structure = sub\n"
                 "Ok\n"
                 "No\n");
  r.go("p3i");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Select one representative of the 2nd coset"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Select one representative of the 3rd coset"), std::string::npos) << r.out;
  const std::string sub50 = testrun::slurp(r.s.work / "sub.m50");
  EXPECT_EQ(operators(sub50), (std::set<std::string>{canonical("x,y,z")})) << sub50;
  EXPECT_NE(sub50.find("\ncentro"), std::string::npos) << sub50;
  EXPECT_NE(sub50.find("unitsnumb 6"), std::string::npos) << sub50;
  // Three domains, the second and third threefold rotations: integral, trace 0, determinant 1.
  const std::size_t tw = sub50.find("twin 3");
  ASSERT_NE(tw, std::string::npos) << sub50;
  std::istringstream mat(sub50.substr(sub50.find('\n', tw) + 1));
  for (int d = 2; d <= 3; ++d) {
    std::vector<float> t(9);
    for (float& v : t) mat >> v;
    EXPECT_FLOAT_EQ(t[0] + t[4] + t[8], 0.f) << d;
    const float det = t[0] * (t[4] * t[8] - t[5] * t[7]) - t[1] * (t[3] * t[8] - t[5] * t[6]) +
                      t[2] * (t[3] * t[7] - t[4] * t[6]);
    EXPECT_FLOAT_EQ(det, 1.f) << d;
    for (float v : t) EXPECT_FLOAT_EQ(v, std::round(v)) << d;
  }
  const std::vector<Atom> a = atoms(testrun::slurp(r.s.work / "sub.m40"));
  ASSERT_EQ(a.size(), 4u) << testrun::slurp(r.s.work / "sub.m40");
  EXPECT_EQ(a[0].name.rfind("Fe1", 0), 0u) << a[0].name;
  EXPECT_NEAR(a[0].occ, 0.5f, 1e-5f);
  const float want[3][3] = {{0.1f, 0.2f, 0.3f}, {-0.2f, -0.1f, 0.3f}, {0.1f, -0.1f, 0.3f}};
  auto near = [](float u, float v) { const float d = u - v; return std::fabs(d - std::round(d)) < 1e-5f; };
  for (const auto& w : want) {
    int hits = 0;
    for (const Atom& at : a)
      for (float sign : {1.f, -1.f})
        hits += near(at.x, sign * w[0]) && near(at.y, sign * w[1]) && near(at.z, sign * w[2]);
    EXPECT_EQ(hits, 1) << w[0] << " " << w[1] << " " << w[2];
  }
}

// An existing .m95 (here one that the conversion of an .m91 made) is copied as it is, and the
// refinement reflections are exported from it.
TEST(SubgroupBatch, ReflectionsOfM95AreCopied) {
  BatchRun r;
  r.start("p21c", ToP21);
  std::ofstream(r.s.work / "p21c.m91") << "   1   0   0    120.0      2.0 1 0 1  0.0000\n"
                                          "   0   2   1     80.5      1.5 1 0 1  0.0000\n";
  r.go("p21c");
  ASSERT_EQ(r.status, 0) << r.out;
  fs::rename(r.s.work / "sub.m95", r.s.work / "p21c.m95");
  fs::rename(r.s.work / "sub.m94", r.s.work / "p21c.m94");
  fs::remove(r.s.work / "p21c.m91");
  for (const char* ext : {".m40", ".m50", ".m91", ".l51"}) fs::remove(r.s.work / (std::string("sub") + ext));
  const std::string m95 = testrun::slurp(r.s.work / "p21c.m95"), m94 = testrun::slurp(r.s.work / "p21c.m94");
  r.go("p21c");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("Input unaveraged reflection file M95 doesn't exist"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The program will now make final export of reflections"), std::string::npos) << r.out;
  EXPECT_EQ(testrun::slurp(r.s.work / "sub.m95"), m95);
  EXPECT_EQ(testrun::slurp(r.s.work / "sub.m94"), m94);
  EXPECT_EQ(testrun::slurp(r.s.work / "p21c.m95"), m95);
  const std::vector<std::string> m91 = lines(testrun::slurp(r.s.work / "sub.m91"));
  int refl = 0;
  for (const std::string& l : m91) refl += l.size() > 12 && l.substr(0, 4) != " 999";
  EXPECT_GE(refl, 2) << testrun::slurp(r.s.work / "sub.m91");
}

}  // namespace
