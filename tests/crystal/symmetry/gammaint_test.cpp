// Internal block of superspace operators and internal coordinates of a point.
#include <gtest/gtest.h>

#include "crystal/basic.h"
#include "crystal/symmetry/gammaint.h"
#include "crystal/metrics/qbyx.h"

using namespace vorn;

namespace {

// Tests the internal part of superspace operators and the internal coordinates of a point, in five
// dimensions with two modulation vectors. SetUp resets the shared globals and stores one operator
// whose internal block is not symmetric, so that a swap of rows and columns shows up.
class GammaInt : public ::testing::Test {
 protected:
  void SetUp() override {
    resetsymm();
    resetmodul();
    resetmetrics();
    modul.NDim = 5;
    modul.NDimI = 2;
    modul.NDimQ = 25;
    // Operator 2: x4' = x4 + x5, x5' = -x5 (rows 4, 5 of a 5 x 5 matrix by columns).
    auto r = [](int i, int j) -> float& { return symm.SymmRot((j - 1) * 5 + i, 2, 1, 1); };
    for (int i = 1; i <= 3; ++i) r(i, i) = 1.f;
    r(4, 4) = 1.f;
    r(4, 5) = 1.f;
    r(5, 5) = -1.f;
  }
};

// The block is packed by columns, so x4 + x5 in its first row gives g = (1, 0, 1, -1). A negative
// operator number stands for the operator combined with inversion and changes the sign of the
// whole block.
TEST_F(GammaInt, BlockSignAndInverse) {
  float g[4], gi[4];
  getgammaint(2, 1, 1, g);
  EXPECT_FLOAT_EQ(g[0], 1.f);
  EXPECT_FLOAT_EQ(g[1], 0.f);
  EXPECT_FLOAT_EQ(g[2], 1.f);
  EXPECT_FLOAT_EQ(g[3], -1.f);
  getgammaint(-2, 1, 1, g);
  EXPECT_FLOAT_EQ(g[0], -1.f);
  EXPECT_FLOAT_EQ(g[2], -1.f);
  EXPECT_FLOAT_EQ(g[3], 1.f);
  getgammaintinv(2, 1, 1, gi);
  // Fetched again because g still holds the negated block from the call with -2.
  getgammaint(2, 1, 1, g);
  // g gi = 1.
  EXPECT_NEAR(g[0] * gi[0] + g[2] * gi[1], 1.f, 1e-6);
  EXPECT_NEAR(g[1] * gi[0] + g[3] * gi[1], 0.f, 1e-6);
  EXPECT_NEAR(g[0] * gi[2] + g[2] * gi[3], 0.f, 1e-6);
  EXPECT_NEAR(g[1] * gi[2] + g[3] * gi[3], 1.f, 1e-6);
}

TEST_F(GammaInt, QByXUsesThePartsVectors) {
  // q1 = (0.1, 0.2, 0.3) of part 2, q2 = (0, 0, 0.5).
  modul.QVec(1, 1, 2, 1) = 0.1f;
  modul.QVec(2, 1, 2, 1) = 0.2f;
  modul.QVec(3, 1, 2, 1) = 0.3f;
  modul.QVec(3, 2, 2, 1) = 0.5f;
  const float x[3] = {1.f, 2.f, -1.f};
  // Filled with 9 so that the zeros expected in the three-dimensional case must have been written
  // by qbyx.
  float x4[3] = {9.f, 9.f, 9.f};
  qbyx(x, x4, 2);
  // By hand: 0.1 * 1 + 0.2 * 2 - 0.3 * 1 = 0.2, and 0.5 * (-1) = -0.5.
  EXPECT_NEAR(x4[0], 0.2f, 1e-6);
  EXPECT_NEAR(x4[1], -0.5f, 1e-6);
  modul.NDim = 3;
  modul.NDimI = 0;
  qbyx(x, x4, 2);
  for (float v : x4) EXPECT_EQ(v, 0.f);
}

}  // namespace
