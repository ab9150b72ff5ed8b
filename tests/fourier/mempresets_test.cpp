// Presets of the MEM export: the pixel division for every space group (gemmi's operators)
// against the compatibility test, hand cases of the division and of the Kelv numbers.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "crystal/model/atomy.h"
#include "crystal/model/cabs.h"
#include "memexport_scratch.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"

using namespace vorn;
using namespace memtest;

namespace {

// The text must contain a slash, so zero is written as a fraction too, for example 0/1. The
// quotient is formed in single precision, the type in which the operators are stored.
float fraction(const std::string& f) {
  const std::size_t s = f.find('/');
  return std::stof(f.substr(0, s)) / std::stof(f.substr(s + 1));
}

// A three-dimensional group in the current phase: proper (or all) operators, centrings, cell.
struct Group {
  int number = 0, centro = 0;
  std::vector<std::array<float, 12>> ops;  // R by rows, t
  std::vector<std::array<float, 3>> centrings;
  float cell[3] = {};
};

// A record is a header with number, centro flag, the two counts and three cell lengths, then nsym
// operators of nine integers and three fractions, then ncen vectors of three fractions. Nothing
// separates records, so a wrong count would shift all that follows; the loop ends when no further
// header can be read.
std::vector<Group> groups() {
  std::ifstream in(datafile("groups.txt"));
  std::vector<Group> out;
  Group g;
  int nsym = 0, ncen = 0;
  while (in >> g.number >> g.centro >> nsym >> ncen >> g.cell[0] >> g.cell[1] >> g.cell[2]) {
    g.ops.assign(static_cast<std::size_t>(nsym), {});
    g.centrings.assign(static_cast<std::size_t>(ncen), {});
    for (auto& op : g.ops) {
      for (int k = 0; k < 9; ++k) in >> op[static_cast<std::size_t>(k)];
      for (int k = 9; k < 12; ++k) {
        std::string f;
        in >> f;
        op[static_cast<std::size_t>(k)] = fraction(f);
      }
    }
    for (auto& c : g.centrings)
      for (float& v : c) {
        std::string f;
        in >> f;
        v = fraction(f);
      }
    out.push_back(g);
  }
  return out;
}

void install(const Group& g) {
  modul.NDim = 3;
  modul.NDimI = 0;
  symm.NSymm = static_cast<int>(g.ops.size());
  symm.ICentro = g.centro ? 1 : 2;
  symm.NLattVec = static_cast<int>(g.centrings.size());
  for (int i = 1; i <= symm.NSymm; ++i) {
    const auto& op = g.ops[static_cast<std::size_t>(i - 1)];
    for (int r = 1; r <= 3; ++r) {
      // The group holds R by rows but SymmRot holds it by columns: row 1, column 2 is op[1] and
      // goes to SymmRot(4). Translations follow the nine matrix elements, so component r is op[8 +
      // r].
      for (int c = 1; c <= 3; ++c) symm.SymmRot((c - 1) * 3 + r, i, 1, 1) = op[static_cast<std::size_t>((r - 1) * 3 + c - 1)];
      symm.SymmTrans(r, i, 1, 1) = op[static_cast<std::size_t>(8 + r)];
    }
  }
  for (int k = 1; k <= symm.NLattVec; ++k)
    for (int j = 1; j <= 3; ++j) symm.CentrVec(j, k, 1, 1) = g.centrings[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(j - 1)];
  for (int j = 1; j <= 3; ++j) metrics.CellDir(j, 1, 1) = g.cell[j - 1];
}

class MemPresets : public MemTest {
 protected:
  void SetUp() override {
    MemTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    // install() writes everything to phase 1, so that has to be the current phase when the presets
    // are computed.
    metrics.KPhase = 1;
  }
};

TEST_F(MemPresets, EveryGroupGetsADivisionThatSuitsItsSymmetry) {
  const std::vector<Group> all = groups();
  // Stops the test if the list was read short, since the loop would otherwise pass over fewer
  // groups without a sign.
  ASSERT_EQ(all.size(), 230u);
  for (const Group& g : all) {
    install(g);
    for (int mode = 0; mode <= 2; ++mode) {
      mempresets(mode);
      // The presets are judged by memcheckdivision(), whose own answers are pinned by hand in
      // CompatibilityRefusals.
      EXPECT_EQ(memcheckdivision(memexportcmn.MemVoxel.data()), 1)
          << "group " << g.number << " mode " << mode << ": " << memexportcmn.MemVoxel(1) << " "
          << memexportcmn.MemVoxel(2) << " " << memexportcmn.MemVoxel(3);
    }
  }
}

TEST_F(MemPresets, DivisionByHand) {
  Group p1;
  p1.ops.push_back({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  p1.centrings.push_back({0, 0, 0});
  p1.cell[0] = 10.f;
  p1.cell[1] = p1.cell[2] = 7.f;
  install(p1);
  struct Case {
    int mode, a, c;
  };
  // a = 10: T = 50 gives 48 (54 is farther), T = 125 gives 128; c = 7, T = 35 gives 36.
  for (const Case& c : {Case{0, 48, 36}, Case{1, 48, 36}, Case{2, 128, 81}}) {
    mempresets(c.mode);
    EXPECT_EQ(memexportcmn.MemVoxel(1), c.a) << c.mode;
    // Mode 2 aims at 12.5 divisions per unit of length, so c = 7 gives T = 87.5; 81 is 6.5 away
    // and 96 is 8.5. The expected counts contain only the factors 2 and 3, which is why 50 and 125
    // themselves are not chosen.
    EXPECT_EQ(memexportcmn.MemVoxel(3), c.c) << c.mode;
  }
  // A threefold screw along c (7 A): den 3 and T = 35 give 36; a half translation an even count.
  Group p31 = p1;
  p31.ops.push_back({0, -1, 0, 1, -1, 0, 0, 0, 1, 0, 0, 1.f / 3});
  p31.ops.push_back({-1, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2.f / 3});
  p31.cell[0] = p31.cell[1] = 10.f;
  install(p31);
  mempresets(0);
  EXPECT_EQ(memexportcmn.MemVoxel(3), 36);
  // Modulated: 16 along the internal axis whatever the symmetry.
  install(p1);
  // Set after install(), which returns the model to three dimensions. The 4 x 4 identity below
  // must also replace the 3 x 3 layout: i % 5 == 1 picks the diagonal elements 1, 6, 11 and 16.
  modul.NDim = 4;
  modul.NDimI = 1;
  for (int i = 1; i <= 16; ++i) symm.SymmRot(i, 1, 1, 1) = i % 5 == 1 ? 1.f : 0.f;
  mempresets(0);
  EXPECT_EQ(memexportcmn.MemVoxel(4), 16);
}

TEST_F(MemPresets, CompatibilityRefusals) {
  Group p21;  // P2_1 along b
  p21.ops.push_back({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  p21.ops.push_back({-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0.5f, 0});
  p21.centrings.push_back({0, 0, 0});
  install(p21);
  struct Case {
    int n[3];
    int ok;
  };
  for (const Case& c : {Case{{20, 30, 25}, 1}, Case{{20, 31, 25}, 0}, Case{{20, 0, 25}, 0}}) {
    // The half translation along b needs an even count: 30 / 2 = 15 is whole, 31 / 2 is not. The
    // odd 25 along c is accepted because nothing is shifted in that direction, and a zero count is
    // refused.
    EXPECT_EQ(memcheckdivision(c.n), c.ok) << c.n[1];
  }
  Group p4;  // a fourfold axis along c exchanges a and b
  p4.ops.push_back({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
  p4.ops.push_back({0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0});
  p4.centrings.push_back({0, 0, 0});
  install(p4);
  const int equal[3] = {32, 32, 45}, unequal[3] = {32, 36, 45};
  EXPECT_EQ(memcheckdivision(equal), 1);
  EXPECT_EQ(memcheckdivision(unequal), 0);
  // 5/6 times 6 may fall just below 5 in single precision: still whole.
  Group p65 = p4;
  p65.ops[1] = {1, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5.f / 6};
  install(p65);
  const int six[3] = {12, 12, 18};
  // The screw moves a point by 18 * 5/6 = 15 steps, so the test for a whole number must allow for
  // rounding.
  EXPECT_EQ(memcheckdivision(six), 1);
}

TEST_F(MemPresets, ChargeFlippingCountsAtomsAndChargeLimit) {
  // Fe2O3 with Z = 6.
  atomy.NAtFormula = 2;
  atomy.AtNumber(1, 1) = 26.f;
  atomy.AtNumber(2, 1) = 8.f;
  cabs.NFormula = 2;
  cabs.FormulaCount(1, 1) = 2.f;
  cabs.FormulaCount(2, 1) = 3.f;
  cabs.NUnits = 6;
  // The composition must be in place before the presets, which derive the next two values from it:
  // (2 + 3) * 6 = 30 atoms, and 0.3 times the lightest over the heaviest atomic number, 0.3 * 8 /
  // 26 or about 0.092.
  mempresets(1);
  const Memexportcmn& m = memexportcmn;
  EXPECT_EQ(m.KelvNumberOfAtoms, 30);
  EXPECT_FLOAT_EQ(m.KelvChLimList, 0.3f * 8.f / 26.f);
  EXPECT_EQ(m.KelvChLimAbsolute, 0);
  EXPECT_EQ(usedpart(m.MemInputFile), "s.inorvn");
  EXPECT_EQ(usedpart(m.MemOutputFile), "s.m81 s.m80");
  EXPECT_FLOAT_EQ(m.MemReflSource, 2.f);
  // m refers to the global settings, so the checks below see the new mode, which also resets the
  // number of atoms to 0.
  mempresets(2);
  EXPECT_EQ(m.KelvNumberOfAtoms, 0);
  EXPECT_EQ(m.MemInitDensity, 2);
  EXPECT_EQ(usedpart(m.MemInputFile), "s.TolMEM");
}

}  // namespace
