// ADP kind, ADP order and multipole level of one atom: values against cctbx's adptbx
// (tools/ref/em40core_ref.py) and hand values, keys against the record layout.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "editm40/atoms/atmod.h"
#include "editm40/records/em40resizeatomkeys.h"
#include "editm40/modulation/zmtf.h"
#include "editm40/em40scratch.h"

using namespace vorn;
using namespace em40test;

namespace {

class Conversions : public ::testing::Test {
 protected:
  void SetUp() override { resetmodel(); }
};

TEST_F(Conversions, IsotropicAndAnisotropicAgreeWithCctbx) {
  // Each data line holds the six cell parameters, six beta for B = 4, six beta of a general
  // tensor, and the isotropic B equivalent to that tensor.
  std::ifstream in(VORN_TEST_DATA "/editm40/adp_cctbx.txt");
  std::string line;
  int cells = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string c;
    for (int k = 0; k < 6; ++k) {
      std::string w;
      s >> w;
      c += w + " ";
    }
    double beta4[6], beta[6], b;
    for (double& x : beta4) s >> x;
    for (double& x : beta) s >> x;
    s >> b;
    // The loop stays within one test, so SetUp does not run between cells and the model has to be
    // reset by hand.
    resetmodel();
    cell(c);
    addatom(1, "C1", 1, 0, 0, {0, 2, 1, 0, 0, 0, 0});
    cm4.Beta(1, 1) = 4.f;
    // The uncertainty is a tenth of B. The conversion is linear, so each beta must get a tenth of
    // its own value as uncertainty.
    csm4.sBeta(1, 1) = 0.4f;
    zmtf12(1);
    EXPECT_EQ(cm4.AdpType(1), 2);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_NEAR(cm4.Beta(k, 1), beta4[k - 1], 1e-6) << c << k;
      EXPECT_NEAR(csm4.sBeta(k, 1), 0.1 * beta4[k - 1], 1e-7) << c << k;
      // The ADP keys follow four others in the static block, so component k has offset 3 + k from
      // the first key.
      EXPECT_EQ(keys.Key(cm4.AtParFirst(1) + 3 + k), 1);
    }
    // The tensor is replaced by a general one, because going back from the isotropic tensor would
    // not test the averaging.
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, 1) = static_cast<float>(beta[k - 1]);
    const int before = cm4.AtParCount(1);
    zmtf21(1);
    EXPECT_EQ(cm4.AdpType(1), 1);
    EXPECT_NEAR(cm4.Beta(1, 1), b, 1e-5) << c;
    for (int k = 2; k <= 6; ++k) {
      EXPECT_EQ(cm4.Beta(k, 1), 0.f);
      EXPECT_EQ(keys.Key(cm4.AtParFirst(1) + 3 + k), 0);
    }
    // The ADP wave leaves the record, the positional ones stay.
    EXPECT_EQ(cm4.NWave(1, 3), 0);
    EXPECT_EQ(cm4.NWave(1, 2), 2);
    // One ADP wave has a sine and a cosine for each of six components, hence 12 keys fewer.
    EXPECT_EQ(cm4.AtParCount(1), before - 12);
    ++cells;
  }
  // Catches a data file that is missing or cut short, for which the loop would check too little or
  // nothing.
  EXPECT_EQ(cells, 10);
}

TEST_F(Conversions, CubicCellByHand) {
  cell("10 10 10 90 90 90");
  addatom(1, "C1", 1, 0, 0);
  cm4.Beta(1, 1) = 4.f;
  zmtf12(1);
  // In a cubic cell beta_ii = B / (4 a^2) = 4 / 400 = 0.01, and the mixed terms vanish.
  const float want[6] = {0.01f, 0.01f, 0.01f, 0.f, 0.f, 0.f};
  for (int k = 1; k <= 6; ++k) EXPECT_NEAR(cm4.Beta(k, 1), want[k - 1], 1e-8f);
  zmtf21(1);
  EXPECT_NEAR(cm4.Beta(1, 1), 4.f, 1e-5f);
}

TEST_F(Conversions, AnharmonicOrderUpAndDown) {
  cell("6 7 8 80 95 100");
  modul.NDim = 4;
  addatom(1, "C1", 1, 0, 0, {0, 1, 0, 0, 0, 0, 0});
  addatom(2, "C2", 1, 0, 0, {}, 0);
  cm4.Beta(1, 1) = cm4.Beta(1, 2) = 3.f;
  // Atom 2 serves as the reference: it becomes anisotropic directly, while atom 1 goes from
  // isotropic to third order in one call and must arrive at the same tensor.
  zmtf12(2);
  zmanhi(1, 3);
  EXPECT_EQ(cm4.AdpType(1), 3);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(cm4.Beta(k, 1), cm4.Beta(k, 2));
  // 20 static keys, then the positional wave and the phason.
  EXPECT_EQ(cm4.AtParCount(1), 20 + 6 + 1);
  // The ten third-order keys come right behind the first ten. They are set to refine although
  // their values start from zero.
  for (int k = 11; k <= 20; ++k) EXPECT_EQ(keys.Key(cm4.AtParFirst(1) + k - 1), 1) << k;
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(cm4.C3(k, 1), 0.f);
  // The following atom's record moved behind the grown one.
  EXPECT_EQ(cm4.AtParFirst(2), cm4.AtParFirst(1) + cm4.AtParCount(1));
  // Down again with ADP and third-order waves: both go, the atom is isotropic.
  cm4.NWave(1, 3) = 0;
  int nw[7] = {0, 1, 2, 1, 0, 0, 0};
  // The record is enlarged before the new wave counts are stored, since the counts describe a
  // record that must already have room for them.
  ASSERT_TRUE(em40resizeatomkeys(1, 3, 0, 0, nw));
  for (int k = 1; k <= 7; ++k) cm4.NWave(1, k) = nw[k - 1];
  zmanhi(1, 1);
  EXPECT_EQ(cm4.AdpType(1), 1);
  EXPECT_EQ(cm4.NWave(1, 3), 0);
  EXPECT_EQ(cm4.NWave(1, 4), 0);
  EXPECT_EQ(cm4.NWave(1, 2), 1);
  // What remains is the static block of 10, three components of one positional wave in sine and
  // cosine, and the phason.
  EXPECT_EQ(cm4.AtParCount(1), 10 + 6 + 1);
  EXPECT_NEAR(cm4.Beta(1, 1), 3.f, 1e-5f);
}

TEST_F(Conversions, MultipoleLevelsOnOxygen) {
  cell("5 5 5 90 90 90");
  atomy.AtNumber(1, 1) = 8.f;
  addatom(1, "O1", 2, 0, 0, {}, 1);
  // Given before the atom has multipoles, so that the test can see whether raising the level keeps
  // a population that is already there.
  cm4.MultPop(1, 1) = 0.3f;
  zmmult(1, 1);
  EXPECT_EQ(cm4.MultOrder(1), 1);
  // The eight electrons of oxygen split into two of the core and six of the valence shell.
  EXPECT_EQ(cm4.A0(1), 2.f);
  EXPECT_EQ(cm4.Phason(1), 6.f);
  EXPECT_EQ(cm4.Kappa(1), 1.f);
  // Ten static keys are followed by three for the populations and kappa; of these only the last is
  // set to refine.
  EXPECT_EQ(keysof(1), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1}));
  zmmult(1, 3);
  EXPECT_EQ(cm4.KappaP(1), 1.f);
  EXPECT_EQ(cm4.MultPop(1, 1), 0.3f);
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(cm4.MultPop(s, 1), 0.f);
  EXPECT_EQ(usedpart(cm4.AtLocAtoms(1, 1)), "1 0 0");
  EXPECT_EQ(usedpart(cm4.AtLocAtoms(2, 1)), "0 1 0");
  EXPECT_EQ(cm4.AtLocAxes(1), "xy");
  // Pc Pv kappa kappa' P00 P1x: the first population keeps its (carried: none) key.
  EXPECT_EQ(keysof(1), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1}));
  // Going back to level 0 takes the whole multipole block away and leaves the ten static keys.
  zmmult(1, 0);
  EXPECT_EQ(cm4.AtParCount(1), 10);
}

TEST(CorePopulation, TableEdges) {
  // A noble gas counts wholly as core. A filled d or f shell joins the core only from a certain
  // element on: 28 still has 18, but 29 has 18 + 10 = 28, and 71 has 54 + 14 = 68.
  const int cases[][2] = {{1, 0}, {2, 2}, {8, 2}, {10, 10}, {17, 10}, {18, 18}, {28, 18}, {29, 28},
                          {36, 36}, {47, 46}, {54, 54}, {71, 68}, {79, 78}, {86, 86}, {92, 86}};
  for (auto& c : cases) EXPECT_EQ(corepopulation(c[0]), c[1]) << c[0];
}

TEST_F(Conversions, ExtraParameterKeyStaysBehindTheStaticBlock) {
  cell("5 6 7 90 100 90");
  modul.NDim = 4;
  struct Case {
    int from, to;
  };
  // Two cases raise the order and two lower it, so the key has to move in both directions without
  // being overwritten.
  for (const Case c : {Case{2, 4}, Case{5, 3}, Case{3, 6}, Case{4, 2}}) {
    resetmodel();
    cell("5 6 7 90 100 90");
    addatom(1, "C1", c.from, 1, 0, {0, 1, 0, 0, 0, 0, 0}, 1);
    const int first = cm4.AtParFirst(1);
    // The value 7 cannot be confused with the usual 0 and 1, so the key can be recognised after
    // the move. From order 2 to 4 it goes from offset 10 to offset 35.
    keys.Key(first + em40staticsize(c.from)) = 7;  // the extra parameter's key
    zmanhi(1, c.to);
    EXPECT_EQ(cm4.AtParCount(1), em40staticsize(c.to) + 1 + 6 + 1) << c.from << c.to;
    EXPECT_EQ(keys.Key(first + em40staticsize(c.to)), 7) << c.from << " -> " << c.to;
    // The positional wave keys follow it unchanged.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(keys.Key(first + em40staticsize(c.to) + k), 1);
  }
}

TEST_F(Conversions, TlsKeysStayUntilTheLastAtomLeaves) {
  cell("8 8 8 90 90 90");
  molecp.NMolec = molecp.NMolecLen = 1;
  molecp.NMolPos(1) = 2;
  molecp.NMolAt(1) = 2;
  molecp.PosParFirst(1) = 127040;
  molecp.PosParCount(1) = 0;
  shiftkimol(1, 0, 0, 0, 0, 1);
  // The second position starts where the first one ends, so this start can be set only after the
  // first record has got its size.
  molecp.PosParFirst(2) = molecp.PosParFirst(1) + molecp.PosParCount(1);
  shiftkimol(2, 0, 0, 0, 0, 1);
  addatom(501, "C1", 2, 0, 0);
  addatom(502, "C2", 2, 0, 0);
  cm4.AtMolFlag(501) = cm4.AtMolFlag(502) = 1;
  for (int k = 1; k <= 6; ++k) cm4.Beta(k, 501) = 0.01f * k;
  zmtf20(501, 1);
  zmtf20(502, 0);
  EXPECT_EQ(molecp.MolTls(1), 2);
  // The record of a position grows from 7 to 28 keys: 6 for T, 6 for L and 9 for S. It does so
  // once, however many atoms join.
  EXPECT_EQ(molecp.PosParCount(1), 28);
  EXPECT_EQ(molecp.PosParFirst(2), molecp.PosParFirst(1) + 28);
  EXPECT_EQ(molecp.PosT(1, 1), 0.01f);
  // The mixed term is not taken over, although the atom's own fourth component was 0.04.
  EXPECT_EQ(molecp.PosT(4, 1), 0.f);
  EXPECT_EQ(cm4.AdpType(501), 0);
  EXPECT_EQ(cm4.Beta(1, 501), 0.f);
  // The first atom gets an anisotropic tensor back from the TLS values. The second one still uses
  // them, so the keys have to stay.
  zmtf02(501);
  EXPECT_EQ(molecp.PosParCount(2), 28);
  EXPECT_EQ(cm4.AdpType(501), 2);
  EXPECT_EQ(cm4.Beta(1, 501), 0.01f);
  zmtf02(502);
  // With the last atom gone nothing needs the TLS block, and both positions shrink back to 7 keys.
  EXPECT_EQ(molecp.MolTls(1), 0);
  EXPECT_EQ(molecp.PosParCount(1), 7);
  EXPECT_EQ(molecp.PosParCount(2), 7);
}

}  // namespace

namespace {

// Sizes of the key record by the layout of an atom record: static block (10, 20, 35, 56, 84
// for orders up to 2, 3 .. 6) with the extra parameter, multipole block, waves, phason.
int recordsize(int order, int extra, int level, const std::array<int, 7>& nw) {
  const int statics[7] = {10, 10, 10, 20, 35, 56, 84};
  // A symmetric tensor of rank k has (k + 1)(k + 2) / 2 independent components; rank 0 is the
  // occupancy and rank 1 the position.
  const int comps[7] = {1, 3, 6, 10, 15, 21, 28};
  // Level 1 adds three keys. A higher level adds (level - 1)^2 populations and four more, so level
  // 3 gives 8 and level 5 gives 20.
  int n = statics[order] + extra + (level == 0 ? 0 : level == 1 ? 3 : (level - 1) * (level - 1) + 4);
  bool waves = false;
  for (int k = 0; k < 7; ++k) {
    if (nw[static_cast<std::size_t>(k)] == 0) continue;
    waves = true;
    // Each wave has a sine and a cosine per component, and occupational waves bring one extra key
    // for their constant term. Three of them with one positional wave make 6 + 1 + 6 = 13.
    n += 2 * comps[k] * nw[static_cast<std::size_t>(k)] + (k == 0 ? 1 : 0);
  }
  // The phason key exists only with waves and without multipoles. Order 3 with one occupational
  // and two third-order waves gives 20 + 3 + 40 + 1 = 64.
  return n + (waves && level == 0 ? 1 : 0);
}

TEST_F(Conversions, KeyRecordSizesFollowTheLayout) {
  struct Case {
    int order, extra, level;
    std::array<int, 7> nw;
  };
  const Case cases[] = {
      {1, 0, 0, {}},           {2, 1, 0, {}},           {3, 0, 0, {1, 0, 0, 2, 0, 0, 0}},
      {6, 1, 0, {0, 2, 1, 0, 0, 0, 3}}, {2, 0, 1, {}},   {2, 1, 3, {}},
      {4, 0, 5, {}},           {2, 0, 0, {3, 1, 0, 0, 0, 0, 0}}, {5, 1, 0, {2, 2, 2, 2, 2, 2, 0}},
  };
  for (const Case& c : cases) {
    resetmodel();
    cell("5 6 7 90 90 90");
    modul.NDim = 4;
    addatom(1, "C1", 1, c.extra, 0, {}, 1);
    // The second atom is there only to show that the records behind the first one move with its
    // size.
    addatom(2, "C2", 1, 0, 0, {}, 1);
    if (c.order >= 2) zmanhi(1, c.order);
    if (c.level > 0) zmmult(1, c.level);
    int counts[7];
    // A function that should have no waves is passed as 33, one more than the limit of 32, and the
    // expected size counts nothing for it.
    for (int k = 0; k < 7; ++k) counts[k] = c.nw[static_cast<std::size_t>(k)] > 0 ? c.nw[static_cast<std::size_t>(k)] : 33;
    atmodi(1, counts);
    const int want = recordsize(c.order, c.extra, c.level, c.nw);
    EXPECT_EQ(cm4.AtParCount(1), want) << c.order << " " << c.extra << " " << c.level;
    EXPECT_EQ(cm4.AtParFirst(2), cm4.AtParFirst(1) + want);
  }
}

}  // namespace
