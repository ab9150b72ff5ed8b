// Averaging of the test reflection set under the operators in memory: hand-computed Rint, the
// row columns, Friedel opposites and the index-range limit of the packed keys.
#include <gtest/gtest.h>

#include "datred/sgtest/draverage.h"
#include "platform/maths/arrays.h"
#include "platform/strings/fieldtext.h"
#include "platform/maths/indexpack.h"
#include "datred/sgtest_scratch.h"

using namespace vorn;
using namespace sgtesttest;

namespace {

void identityonly(int icentro) {
  symm.NSymm = 1;
  symm.ICentro = icentro;
  for (int k = 1; k <= 36; ++k) symm.SymmRot(k, 1, 1, 1) = 0.f;
  for (int i = 0; i < 3; ++i) symm.SymmRot(1 + 4 * i, 1, 1, 1) = 1.f;
  unitmat(m94info.trmat.data(), 3);
}

void set(const std::vector<Measurement>& m) {
  fill(m);
  infow.NInfo = 2;
  infow.TextInfo(2) = tofield("Triclinic               -1", 75);
}

const std::vector<Measurement> Hand = {{{1, 2, 3}, 100.f, 5.f},
                                       {{-1, -2, -3}, 110.f, 5.f},
                                       {{2, 0, 0}, 50.f, 2.f},
                                       {{0, 0, 1}, 4.f, 3.f},
                                       {{0, 0, -1}, 6.f, 3.f}};

}  // namespace

class Average : public SgTest {};

TEST_F(Average, HandValuesWithFriedelOpposites) {
  // Groups {100, 110} observed, {50} alone, {4, 6} not observed (5 < 3 sqrt(18)/2).
  identityonly(1);
  set(Hand);
  draverage(2);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_NEAR(zakladd.RintObs, 100.f * 10.f / 210.f, 1e-4f);
  EXPECT_NEAR(zakladd.RintAll, 100.f * 12.f / 220.f, 1e-4f);
  const std::string row = infow.TextInfo(2);
  EXPECT_EQ(row.substr(0, 26), "Triclinic               -1");
  EXPECT_EQ(row.substr(32, 9), "4.76/5.45");
  EXPECT_EQ(row.substr(47, 3), "2/3");
  EXPECT_EQ(row.substr(58, 5), "1.667");
  EXPECT_EQ(usedpart(row).size(), 63u);
  EXPECT_EQ(usedpart(infow.TextInfo(1)), "Averages made from 3/5 reflections");
}

TEST_F(Average, OppositesApartWhenTheOperatorsAreComplete) {
  identityonly(2);
  set(Hand);
  draverage(2);
  EXPECT_EQ(zakladd.RintObs, 0.f);
  EXPECT_EQ(zakladd.RintAll, 0.f);
  const std::string row = infow.TextInfo(2);
  EXPECT_EQ(row.substr(31, 11), "-----/-----");
  EXPECT_EQ(row.substr(43, 11), "-----/-----");
  EXPECT_EQ(usedpart(row).substr(58), "1");
}

TEST_F(Average, TransformationAppliedBeforeGrouping) {
  // Indices doubled along a: (1,2,3) and (-1,-2,-3) stay one group, I and sig untouched.
  identityonly(1);
  set(Hand);
  m94info.trmat(1) = 2.f;
  draverage(2);
  EXPECT_NEAR(zakladd.RintAll, 100.f * 12.f / 220.f, 1e-4f);
}

TEST_F(Average, IndicesTooLargeForThePackedKey) {
  identityonly(1);
  set({{{2000, 2000, 2000}, 10.f, 1.f}, {{-2000, -2000, -2000}, 12.f, 1.f}});
  const std::string before = infow.TextInfo(2);
  draverage(2);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(consolecapturestop().find("diffraction indices are too large to be averaged"), std::string::npos);
  consolecapturestart();
  EXPECT_EQ(infow.TextInfo(2), before);
  // The bound itself: 1289^3 fits, 1291^3 does not.
  int nd[3];
  const int ok[3] = {644, 644, 644}, big[3] = {645, 645, 645};
  EXPECT_TRUE(indpackbounds(ok, nd, 3));
  EXPECT_FALSE(indpackbounds(big, nd, 3));
}
