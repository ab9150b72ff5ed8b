// Merging of coinciding atoms: a table of hand-made cases in a 10 A cubic cell of P -1.
#include <gtest/gtest.h>

#include "editm40/atoms/mergat.h"
#include "editm40/em40scratch.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using namespace em40test;

namespace {

struct Site {
  const char* name;
  int type, part;
  float x, y, z, occ;
};
struct Kept {
  const char* name;
  float occ;
};
struct Case {
  const char* what;
  std::vector<Site> in;
  std::vector<Kept> out;
};

class Merge : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    resetmodel();
    cell("10 10 10 90 90 90");
    operators({{1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0, 0, -1, 0, 0, 0, -1}});
    // Part 2 with the same operators and metric.
    for (int op = 1; op <= 2; ++op)
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) symm.SymmRot3(i, j, op, 2, 1) = symm.SymmRot3(i, j, op, 1, 1);
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) metrics.MetricDir(a, b, 2, 1) = metrics.MetricDir(a, b, 1, 1);
  }
  void build(const std::vector<Site>& sites) {
    int i = 0;
    for (const Site& s : sites) {
      ++i;
      addatom(i, s.name, 1, 0, 0, {}, 1);
      cm4.AtType(i) = s.type;
      cm4.AtPart(i) = s.part;
      cm4.AtX(1, i) = s.x;
      cm4.AtX(2, i) = s.y;
      cm4.AtX(3, i) = s.z;
      cm4.Ai(i) = s.occ;
      ++cm4.NAtIndPart(s.part);
    }
    cm4.NAtCalc = i;
  }
};

TEST_P(Merge, KeepsTheFirstOfEachPairWithTheSummedOccupancy) {
  const Case& c = GetParam();
  build(c.in);
  // The last atom's keys are marked so that their move can be seen.
  const int n = static_cast<int>(c.in.size());
  keys.Key(cm4.AtParFirst(n)) = 7;
  int ich = 5;
  mergat(1, ich);
  EXPECT_EQ(ich, 5);
  ASSERT_EQ(cm4.NAtInd, static_cast<int>(c.out.size()));
  EXPECT_EQ(cm4.NAtIndLen, cm4.NAtInd);
  EXPECT_EQ(cm4.NAtAll, cm4.NAtInd);
  for (int i = 1; i <= cm4.NAtInd; ++i) {
    EXPECT_EQ(usedpart(cm4.Atom(i)), c.out[static_cast<std::size_t>(i - 1)].name) << i;
    EXPECT_NEAR(cm4.Ai(i), c.out[static_cast<std::size_t>(i - 1)].occ, 1e-6) << i;
  }
  EXPECT_EQ(cm4.AtParFirst(1), KeyAtomFirst);
  for (int i = 2; i <= cm4.NAtInd; ++i) EXPECT_EQ(cm4.AtParFirst(i), cm4.AtParFirst(i - 1) + cm4.AtParCount(i - 1));
  if (usedpart(cm4.Atom(cm4.NAtInd)) == c.in.back().name) {
    EXPECT_EQ(keys.Key(cm4.AtParFirst(cm4.NAtInd)), 7);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(
        // 0.05 A apart along a.
        Case{"pair", {{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 1, .105f, .2f, .3f, .5f}, {"C3", 3, 1, .5f, .5f, .5f, 1.f}},
             {{"O1", 1.f}, {"C3", 1.f}}},
        // The inversion image of O2 lies 0.04 A from O1.
        Case{"symmetry", {{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 1, -.1f, -.2f, -.304f, .5f}},
             {{"O1", 1.f}}},
        Case{"types", {{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"N2", 2, 1, .1f, .2f, .3f, .5f}},
             {{"O1", .5f}, {"N2", .5f}}},
        Case{"three", {{"O1", 1, 1, .1f, .2f, .3f, .3f}, {"O2", 1, 1, .1f, .2f, .3f, .3f}, {"O3", 1, 1, .1f, .2f, .3f, .4f}},
             {{"O1", 1.f}}},
        // 0.2 A apart: beyond the distance.
        Case{"apart", {{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 1, .12f, .2f, .3f, .5f}},
             {{"O1", .5f}, {"O2", .5f}}},
        // Atoms of different composite parts never merge; those of part 2 among themselves.
        Case{"parts", {{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 2, .1f, .2f, .3f, .5f}, {"O3", 1, 2, .1f, .2f, .3f, .25f}},
             {{"O1", .5f}, {"O2", .75f}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.what); });

TEST_F(Merge, DeletedAtomTakesItsDefinitionAlong) {
  build({{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 1, .1f, .2f, .3f, .5f}});
  ortho.NOrtho = 1;
  ortho.OrthoName(1) = tofield("O2", 12);
  cm4.OrthoSel(2) = 1;
  int ich = 0;
  mergat(1, ich);
  EXPECT_EQ(cm4.NAtInd, 1);
  EXPECT_EQ(ortho.NOrtho, 0);
}

// The atoms behind the deleted one move down with every field, the modulation centre and the
// extra ADP flag included.
TEST_F(Merge, AtomsBehindKeepTheirWholeRecord) {
  build({{"O1", 1, 1, .1f, .2f, .3f, .5f}, {"O2", 1, 1, .1f, .2f, .3f, .5f}, {"C3", 3, 1, .5f, .5f, .5f, 1.f}});
  cm4.AtX4(1, 3) = .25f;
  cm4.AtX4(2, 3) = -.125f;
  cm4.AdpExtra(3) = 1;
  csm4.sAi(3) = .01f;
  int ich = 5;
  mergat(1, ich);
  ASSERT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(usedpart(cm4.Atom(2)), "C3");
  EXPECT_EQ(cm4.AtX4(1, 2), .25f);
  EXPECT_EQ(cm4.AtX4(2, 2), -.125f);
  EXPECT_EQ(cm4.AdpExtra(2), 1);
  EXPECT_EQ(csm4.sAi(2), .01f);
}

// The distance dialog on scripted keys.
class MergeDialog : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetmodel();
    cell("10 10 10 90 90 90");
    operators({{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    // 0.2 A apart.
    for (int i = 1; i <= 2; ++i) {
      addatom(i, "O" + std::to_string(i), 1, 0, 0);
      cm4.AtX(1, i) = i == 1 ? .1f : .12f;
      cm4.Ai(i) = .5f;
    }
    cm4.NAtIndPart(1) = cm4.NAtCalc = 2;
  }
};

TEST_F(MergeDialog, EscMergesNothing) {
  dialogtest::key(KeyEsc);
  int ich = 0;
  mergat(0, ich);
  EXPECT_NE(ich, 0);
  EXPECT_EQ(cm4.NAtInd, 2);
  EXPECT_EQ(cm4.Ai(1), .5f);
}

TEST_F(MergeDialog, TypedDistanceIsUsed) {
  dialogtest::key(KeyEnd);
  for (int i = 0; i < 10; ++i) dialogtest::key(KeyBackspace);
  dialogtest::type("0.25");
  dialogtest::key(KeyEnter);
  int ich = 1;
  mergat(0, ich);
  EXPECT_EQ(ich, 0);
  EXPECT_EQ(cm4.NAtInd, 1);
  EXPECT_NEAR(cm4.Ai(1), 1.f, 1e-6);
  // The next call starts again from 0.1 A.
  addatom(2, "O2", 1, 0, 0);
  cm4.AtX(1, 2) = .12f;
  cm4.NAtIndPart(1) = cm4.NAtCalc = 2;
  mergat(1, ich);
  EXPECT_EQ(cm4.NAtInd, 2);
}

}  // namespace
