// The placement of one riding group on an in-memory model: the slots the hydrogens take in
// composite parts and among existing atoms, their keys, occupancy and ADP.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/molec.h"
#include "crystal/atoms/molpgimages.h"
#include "crystal/model/phaseswitch.h"
#include "editm40/hydrogens/em40newath.h"
#include "editm40/em40scratch.h"
#include "platform/blocks/konst.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

class Placement : public ::testing::Test {
 protected:
  void SetUp() override {
    em40test::resetmodel();
    resetkeepc();
    resetnewhrun();
    newhcall = NewhCall{};
    em40test::cell("6 7 8 90 90 90");
    em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    zakl.HydrogenType = 2;
  }
  // Atoms at these positions, all keys 1; parts: the count of part 1 (the rest part 2).
  void atoms(const std::vector<std::pair<const char*, std::array<float, 3>>>& list, int part1, int adp = 2) {
    int i = 0;
    for (const auto& [n, x] : list) {
      ++i;
      em40test::addatom(i, n, adp, 0, 0, {}, 1);
      for (int l = 1; l <= 3; ++l) cm4.AtX(l, i) = x[static_cast<size_t>(l - 1)];
      cm4.AtPart(i) = i <= part1 ? 1 : 2;
      cm4.Beta(1, i) = 0.02f;
    }
    cm4.NAtIndPart(1) = part1;
    cm4.NAtIndPart(2) = i - part1;
    comp.NComp = i > part1 ? 2 : 1;
    if (comp.NComp == 2) {
      // Part 2 in the same basis as part 1.
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
          metrics.MetricDir(r, c, 2, 1) = metrics.MetricDir(r, c, 1, 1);
          metrics.MetricRec(r, c, 2, 1) = metrics.MetricRec(r, c, 1, 1);
        }
    }
    savephase();
  }
  // One hydrogen of the name opposite the single neighbour of the parent.
  void apical(int parent, const char* neighbour, const char* h, float d = 1.f) {
    keepc.KeepType(1) = 13;
    keepc.KeepNNeigh(1) = 1;
    keepc.KeepNH(1) = 1;
    keepc.KeepAtName(1, 1) = tofield(usedpart(cm4.Atom(parent)), 80);
    keepc.KeepAtName(2, 1) = tofield(neighbour, 80);
    keepc.KeepAtName(8, 1) = tofield(h, 80);
    keepc.KeepDist(1) = d;
    em40newhblock(parent);
  }
  static std::vector<int> keysof(int i) { return em40test::keysof(i); }
};

TEST_F(Placement, NewHydrogenEndsItsCompositePart) {
  atoms({{"C1", {0.1f, 0.1f, 0.1f}}, {"C2", {0.3f, 0.1f, 0.1f}}, {"O1", {0.5f, 0.5f, 0.5f}}, {"O2", {0.7f, 0.5f, 0.5f}}}, 2);
  const std::vector<int> k3 = keysof(3), k4 = keysof(4), k1 = keysof(1);
  apical(1, "C2", "H1");
  em40newhapply(false);
  ASSERT_EQ(cm4.NAtInd, 5);
  EXPECT_EQ(cm4.NAtIndPart(1), 3);
  EXPECT_EQ(cm4.NAtIndPart(2), 2);
  EXPECT_EQ(usedpart(cm4.Atom(3)), "H1");
  EXPECT_EQ(usedpart(cm4.Atom(4)), "O1");
  EXPECT_EQ(usedpart(cm4.Atom(5)), "O2");
  EXPECT_EQ(cm4.AtPart(3), 1);
  EXPECT_EQ(cm4.AtType(3), 2);
  // Opposite C2 at 1 A along -a: x = 0.1 - 1/6.
  EXPECT_NEAR(cm4.AtX(1, 3), 0.1f - 1.f / 6.f, 1e-6);
  EXPECT_NEAR(cm4.AtX(2, 3), 0.1f, 1e-6);
  EXPECT_EQ(keysof(1), k1);
  EXPECT_EQ(keysof(4), k3);
  EXPECT_EQ(keysof(5), k4);
  for (int k : keysof(3)) EXPECT_EQ(k, 0);
  // The key vector stays gap-free.
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1)) << i;
  EXPECT_EQ(newhcall.Applied, 1);
}

TEST_F(Placement, ExistingNameReusesItsSlot) {
  atoms({{"C1", {0.1f, 0.1f, 0.1f}}, {"C2", {0.3f, 0.1f, 0.1f}}, {"H1", {0.5f, 0.5f, 0.5f}}}, 3, 1);
  cm4.Ai(3) = 0.f;
  apical(1, "C2", "H1");
  em40newhapply(false);
  EXPECT_EQ(cm4.NAtInd, 3);
  EXPECT_EQ(keepc.KeepAt(8, 1), 3);
  EXPECT_NEAR(cm4.AtX(1, 3), 0.1f - 1.f / 6.f, 1e-6);
  EXPECT_FLOAT_EQ(cm4.Ai(3), 1.f);
  EXPECT_FALSE(newhcall.Reused);  // its occupancy was 0
  for (int k : keysof(3)) EXPECT_EQ(k, 0);
  // A map placement: occupancy 0 and nothing counted as applied.
  em40newhapply(true);
  EXPECT_EQ(cm4.Ai(3), 0.f);
  EXPECT_TRUE(newhcall.Reused);
  EXPECT_EQ(newhcall.Applied, 1);
}

TEST_F(Placement, AnharmonicParentGivesAnIsotropicHydrogen) {
  atoms({{"C1", {0.1f, 0.1f, 0.1f}}, {"C2", {0.3f, 0.1f, 0.1f}}}, 2, 3);
  // U of C1: 0.02 0.03 0.04 in an orthogonal cell, Ueq 0.03; stored as beta = 2 pi^2 U a*^2.
  const float u[3] = {0.02f, 0.03f, 0.04f}, a[3] = {6.f, 7.f, 8.f};
  for (int l = 0; l < 3; ++l) cm4.Beta(l + 1, 1) = kTwoPiSqF * u[l] / (a[l] * a[l]);
  for (int l = 4; l <= 6; ++l) cm4.Beta(l, 1) = 0.f;
  cm4.C3(1, 1) = 0.001f;
  apical(1, "C2", "H1");
  em40newhapply(false);
  EXPECT_EQ(cm4.AdpType(3), 1);
  EXPECT_NEAR(cm4.Beta(1, 3), 1.2f * 0.03f, 1e-6);
  for (int l = 2; l <= 6; ++l) EXPECT_EQ(cm4.Beta(l, 3), 0.f);
  em40test::addatom(4, "X", 1, 0, 0);
  EXPECT_EQ(cm4.AtParCount(3), cm4.AtParCount(4));
  // The parent is as it was.
  EXPECT_EQ(cm4.AdpType(1), 3);
  EXPECT_EQ(cm4.C3(1, 1), 0.001f);
}

TEST_F(Placement, OccupancyFollowsTheSiteMultiplicities) {
  // A two-fold axis along b through the origin: parent and hydrogen on it.
  em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}});
  atoms({{"C1", {0.f, 0.2f, 0.f}}, {"C2", {0.f, 0.4f, 0.f}}, {"C3", {0.2f, 0.4f, 0.3f}}}, 3, 1);
  cm4.Ai(1) = 0.5f;
  apical(1, "C2", "H1");
  em40newhapply(false);
  EXPECT_FLOAT_EQ(cm4.Ai(4), 0.5f);  // w = 0.5 x 2 over its own multiplicity 2
  // With C3 as the neighbour the hydrogen is off the axis: occupancy w = 1.
  apical(1, "C3", "H2");
  em40newhapply(false);
  EXPECT_FLOAT_EQ(cm4.Ai(5), 1.f);
}

}  // namespace

namespace {

// Molecule M (model atoms C1 C2 C3 and two point-group images of them: a two-fold axis along
// c and a two-fold axis along a through the origin) followed by molecule W (one atom O9).
class MoleculePlacement : public Placement {
 protected:
  void SetUp() override {
    Placement::SetUp();
    em40test::cell("10 10 10 90 90 90");
    metrics.NPhase = 1;
    molecp.NMolec = molecp.NMolecLen = 2;
    molecp.MolName(1) = tofield("M", 8);
    molecp.MolName(2) = tofield("W", 8);
    molecp.NMolAt(1) = 3;
    molecp.MolNAtAll(1) = 9;
    molecp.NMolAt(2) = molecp.MolNAtAll(2) = 1;
    for (int m = 1; m <= 2; ++m) {
      molecp.MolPhase(m) = molecp.MolPart(m) = 1;
      molecp.PointGroup(m) = tofield("1", 8);
      molecc.MolPgN(m) = 1;
      for (int k = 1; k <= 3; ++k) molecc.MolPgRot(k, k, 1, m) = 1.f;
    }
    molecc.MolPgN(1) = 3;
    const float d2[3] = {-1.f, -1.f, 1.f}, d3[3] = {1.f, -1.f, -1.f};
    for (int k = 1; k <= 3; ++k) {
      molecc.MolPgRot(k, k, 2, 1) = d2[k - 1];
      molecc.MolPgRot(k, k, 3, 1) = d3[k - 1];
    }
    for (int g = 2; g <= 3; ++g) {
      molecc.PGKeep(g, 1) = 1;
      for (int k = 1; k <= 6; ++k) molecc.PGAdpMat((k - 1) * 6 + k, g, 1) = 1.f;
    }
    const char* names[3] = {"C1", "C2", "C3"};
    const float x[3][3] = {{0.f, 0.f, 0.f}, {0.15f, 0.f, 0.f}, {0.f, 0.15f, 0.f}};
    for (int i = 501; i <= 510; ++i) {
      const int a = (i - 501) % 3;
      em40test::addatom(i, i == 510 ? "O9" : i <= 503 ? names[a] : std::string(names[a]) + "/" + std::to_string((i - 501) / 3), 1, 0, 0, {},
                        i <= 503 || i == 510 ? 1 : 0);
      cm4.Beta(1, i) = 0.03f;
      if (i <= 503)
        for (int l = 1; l <= 3; ++l) cm4.AtX(l, i) = x[a][l - 1];
    }
    cm4.AtX(1, 510) = 0.5f;
    molpgimages(1, 501);
    savephase();
  }
};

TEST_F(MoleculePlacement, EveryImageOfTheMoleculeGetsTheHydrogen) {
  const std::vector<int> o9 = keysof(510), c1 = keysof(501);
  apical(501, "C2", "H1");
  EXPECT_EQ(newhcall.Molecule, 1);
  em40newhapply(false);
  EXPECT_EQ(molecp.NMolAt(1), 4);
  EXPECT_EQ(molecp.MolNAtAll(1), 12);
  EXPECT_EQ(cm4.NAtMol, 13);
  const char* want[13] = {"C1", "C2", "C3", "H1", "C1/1", "C2/1", "C3/1", "H1/1", "C1/2", "C2/2", "C3/2", "H1/2", "O9"};
  for (int i = 501; i <= 513; ++i) EXPECT_EQ(usedpart(cm4.Atom(i)), want[i - 501]) << i;
  // H1 opposite C2 at 1 A, and its images by the two axes.
  const float h[3][3] = {{-0.1f, 0.f, 0.f}, {0.1f, 0.f, 0.f}, {-0.1f, 0.f, 0.f}};
  const int at[3] = {504, 508, 512};
  for (int k = 0; k < 3; ++k)
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(cm4.AtX(l, at[k]), h[k][l - 1], 1e-6) << at[k] << " " << l;
  EXPECT_NEAR(cm4.AtX(2, 506), -0.f, 1e-6);
  EXPECT_NEAR(cm4.AtX(1, 506), -0.15f, 1e-6);  // C2/1
  EXPECT_EQ(keysof(501), c1);
  EXPECT_EQ(keysof(513), o9);
  for (int i : {504, 505, 508, 512})
    for (int k : keysof(i)) EXPECT_EQ(k, 0) << i;
  for (int i = 502; i <= 513; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1)) << i;
  EXPECT_EQ(cm4.AtParCount(508), cm4.AtParCount(504));
}

}  // namespace
