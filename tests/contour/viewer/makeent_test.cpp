// The coordinate file .ent: fixed columns of the ATOM and REMARK records, serials over the
// written positions, and CONECT records from the distance limits of the atom types.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "contour/viewer/makeent.h"
#include "crystal/model/cm4.h"
#include "contour/viewer_scratch.h"

using namespace vorn;
using namespace viewertest;

namespace {

struct Position {
  int atom;  // 1 Fe1, 2 O1, 3 O2 of the fixture
  float x, y, z;  // section coordinates in A
  float weight;
};

class Ent : public Viewer {
 protected:
  void SetUp() override {
    Viewer::SetUp();
    structure("contour/pm1", "pm1");
    bondlimits = Bondlimits{};
    // Section coordinates 8 A per fractional unit: exact in binary.
    zaklc.GenSect = 1;
    for (int i = 1; i <= 3; ++i) {
      obrez.SecOrigin(i) = 0.f;
      mapy.XMinCalc(i) = 0.f;
      for (int j = 1; j <= 3; ++j) obrez.SecToCrystInv(i, j) = i == j ? 8.f : 0.f;
    }
  }
  // The positions in output order, stored in the slots backwards.
  void positions(const std::vector<Position>& p) {
    const int n = static_cast<int>(p.size());
    pdf.NItems = n;
    for (int i = 1; i <= n; ++i) {
      const int j = n + 1 - i;
      const Position& q = p[static_cast<std::size_t>(i - 1)];
      pdf.ItemOrder(i) = j;
      pdf.ItemAtom(j) = q.atom;
      pdf.ItemX(1, j) = q.x / 8.f;
      pdf.ItemX(2, j) = q.y / 8.f;
      pdf.ItemX(3, j) = q.z / 8.f;
      pdf.ItemWeight(j) = q.weight;
    }
  }
  // Fe-O 0.5 < d <= 3, O-O 1 < d <= 2, Fe-Fe none.
  static void limits() {
    Bondlimits& b = bondlimits;
    b.set = true;
    b.ntypes = 2;
    b.dmin = {0.f, 0.5f, 0.5f, 1.f};
    b.dmax = {0.f, 3.f, 3.f, 2.f};
  }
  std::vector<std::string> records(const char* kind) {
    std::vector<std::string> out;
    for (const std::string& l : linesof(slurp(dir_ / "v.ent")))
      if (l.rfind(kind, 0) == 0) out.push_back(l);
    return out;
  }
  // The CONECT records read by columns as (centre, partner) pairs.
  std::set<std::pair<int, int>> bonds() {
    std::set<std::pair<int, int>> out;
    for (const std::string& l : records("CONECT")) {
      EXPECT_EQ(l.size(), 31u) << l;
      const int c = std::stoi(l.substr(6, 5));
      int partners = 0;
      for (int f = 11; f + 5 <= static_cast<int>(l.size()); f += 5) {
        const std::string field = l.substr(static_cast<std::size_t>(f), 5);
        if (field.find_first_not_of(' ') == std::string::npos) continue;
        out.insert({c, std::stoi(field)});
        ++partners;
      }
      EXPECT_LE(partners, 4);
    }
    return out;
  }
};

const std::vector<Position> Chain = {
    {2, 0.f, 0.f, 0.f, 1.f},    // 1 O1
    {1, 3.f, 0.f, 0.f, 0.5f},   // 2 Fe1: O-Fe at d = dmax
    {3, 1.5f, 0.f, 0.f, 0.f},   // weight 0: neither written nor counted
    {3, 4.f, 0.f, 0.f, 1.f},    // 3 O2: Fe-O 1
    {2, 5.f, 0.f, 0.f, 1.f},    // 4 O1: O-O 1 = dmin with 3, Fe-O 2
    {3, 7.f, 0.f, 0.f, 1.f},    // 5 O2: O-O 2 = dmax with 4
};

TEST_F(Ent, AtomRecordsByColumnsAndBondsByLimits) {
  positions(Chain);
  limits();
  for (int i = 0; i < 5; ++i) key(KeyEnter);
  makeent();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  const std::vector<std::string> atoms = records("ATOM"), remarks = records("REMARK");
  ASSERT_EQ(atoms.size(), 5u);
  ASSERT_EQ(remarks.size(), 5u);
  const char* symbols[5] = {" O", "Fe", " O", " O", " O"};
  const float xs[5] = {0.f, 3.f, 4.f, 5.f, 7.f};
  for (int n = 1; n <= 5; ++n) {
    const std::string& a = atoms[static_cast<std::size_t>(n - 1)];
    SCOPED_TRACE(a);
    ASSERT_EQ(a.size(), 66u);
    EXPECT_EQ(a.substr(4, 2), "  ");
    EXPECT_EQ(std::stoi(a.substr(6, 5)), n);
    EXPECT_EQ(a.substr(12, 2), symbols[n - 1]);
    EXPECT_EQ(a.substr(14, 8), std::string(8, ' '));
    EXPECT_EQ(std::stoi(a.substr(22, 4)), n);
    EXPECT_FLOAT_EQ(std::stof(a.substr(30, 8)), xs[n - 1]);
    EXPECT_EQ(a.substr(38, 16), "   0.000   0.000");
    EXPECT_EQ(a.substr(54, 6), n == 2 ? "  0.50" : "  1.00");
    EXPECT_EQ(a.substr(60, 6), "  1.00");
  }
  EXPECT_EQ(remarks[0], "REMARK    O1       0.000000 0.000000 0.000000");
  EXPECT_EQ(remarks[1], "REMARK    Fe1      0.375000 0.000000 0.000000");
  // By hand from the distances above: d = dmax bonded, d = dmin not.
  const std::set<std::pair<int, int>> expected = {{1, 2}, {2, 3}, {2, 4}, {4, 5}};
  EXPECT_EQ(bonds(), expected);
  // The section's lower limits follow the plane's shift.
  EXPECT_EQ(mapy.XMin(1), -conplane.PlaneShift(1));
}

TEST_F(Ent, SixPartnersGiveTwoRecords) {
  positions({{1, 0.f, 0.f, 0.f, 1.f},
             {2, 2.f, 0.f, 0.f, 1.f},
             {2, -2.f, 0.f, 0.f, 1.f},
             {2, 0.f, 2.f, 0.f, 1.f},
             {2, 0.f, -2.f, 0.f, 1.f},
             {3, 0.f, 0.f, 2.f, 1.f},
             {3, 0.f, 0.f, -2.f, 1.f}});
  limits();
  for (int i = 0; i < 3; ++i) key(KeyEnter);
  makeent();
  const std::vector<std::string> c = records("CONECT");
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], "CONECT    1    2    3    4    5");
  EXPECT_EQ(c[1], "CONECT    1    6    7          ");
}

TEST_F(Ent, EscapesStopTheBonds) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::set<std::pair<int, int>> bonds;
  } cases[] = {
      {"Esc in the limits", {KeyEsc}, {}},
      {"Esc at the second centre", {KeyEnter, KeyEnter, KeyEsc}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    positions(Chain);
    limits();
    const std::vector<float> before = bondlimits.dmax;
    for (int k : c.keys) key(k);
    makeent();
    EXPECT_EQ(records("ATOM").size(), 5u);
    EXPECT_EQ(bonds(), c.bonds);
    EXPECT_EQ(bondlimits.dmax, before);
  }
}

TEST_F(Ent, FirstLimitsFromTheRadii) {
  positions(Chain);
  key(KeyEsc);
  makeent();
  // Fe 3.00 and O 2.80 in the fixture's basic data.
  ASSERT_EQ(bondlimits.ntypes, 2);
  EXPECT_FLOAT_EQ(bondlimits.max(1, 2), 2.9f);
  EXPECT_FLOAT_EQ(bondlimits.max(2, 1), 2.9f);
  EXPECT_FLOAT_EQ(bondlimits.max(2, 2), 2.8f);
  EXPECT_FLOAT_EQ(bondlimits.min(1, 1), 0.f);
}

// Positions on a small integer grid (types, weights 0 among them) and limits per type pair
// from tools/ref/makeent_bonds_numpy.py, with the bond set numpy finds; the grid holds
// pairs at exactly dmax (bonded) and at exactly dmin (not).
TEST_F(Ent, BondsEqualTheNumpySet) {
  std::vector<Position> p;
  std::set<std::pair<int, int>> expected;
  Bondlimits& b = bondlimits;
  b.set = true;
  b.ntypes = 2;
  b.dmin.assign(4, 0.f);
  b.dmax.assign(4, 0.f);
  for (const std::string& l : linesof(slurp(fs::path(VORN_TEST_DATA) / "contour" / "makeent_bonds.txt"))) {
    std::istringstream w(l);
    std::string kind;
    w >> kind;
    if (kind == "pos") {
      Position q{};
      w >> q.atom >> q.x >> q.y >> q.z >> q.weight;
      // Type 1 is Fe1's, type 2 that of O1.
      q.atom = q.atom == 1 ? 1 : 2;
      p.push_back(q);
    } else if (kind == "limits") {
      int ta = 0, tb = 0;
      w >> ta >> tb;
      w >> b.min(ta, tb) >> b.max(ta, tb);
    } else if (kind == "bond") {
      int n = 0, m = 0;
      w >> n >> m;
      expected.insert({n, m});
    }
  }
  ASSERT_EQ(p.size(), 18u);
  ASSERT_FALSE(expected.empty());
  positions(p);
  std::set<int> centres;
  for (const auto& e : expected) centres.insert(e.first);
  // The limits dialog and one "Bonds for" dialog per centre with partners.
  for (std::size_t i = 0; i <= centres.size(); ++i) key(KeyEnter);
  makeent();
  ASSERT_EQ(units.ErrFlag, 0) << console();
  int written = 0;
  for (const Position& q : p) written += q.weight > 0.f ? 1 : 0;
  const std::vector<std::string> atoms = records("ATOM");
  ASSERT_EQ(atoms.size(), static_cast<std::size_t>(written));
  for (int n = 1; n <= written; ++n) EXPECT_EQ(std::stoi(atoms[static_cast<std::size_t>(n - 1)].substr(6, 5)), n);
  EXPECT_EQ(bonds(), expected);
}

}  // namespace
