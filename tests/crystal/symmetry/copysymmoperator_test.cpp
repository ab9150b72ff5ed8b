// Copies of operators and their change of basis.
#include <gtest/gtest.h>

#include <string>

#include "crystal/basic.h"
#include "crystal/symmetry/copysymmoperator.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

TEST(Copysymmoperator, RemakesBlockAndText) {
  freshsymmetry(4);
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  ASSERT_TRUE(addop("-x2 x1-x2 x3+1/3 -x4"));
  symm.SymmText(1, 2, 1, 1) = "stale          ";
  copysymmoperator(2, 5, 1);
  EXPECT_EQ(symm.NSymm, 2);
  for (int k = 1; k <= 16; ++k) EXPECT_EQ(symm.SymmRot(k, 5, 1, 1), symm.SymmRot(k, 2, 1, 1));
  EXPECT_FLOAT_EQ(symm.SymmTrans(3, 5, 1, 1), 1.f / 3.f);
  EXPECT_EQ(symm.SymmText(1, 5, 1, 1), "-x2            ");
  EXPECT_EQ(symm.SymmText(2, 5, 1, 1), "x1-x2          ");
  EXPECT_EQ(symm.SymmText(3, 5, 1, 1), "1/3+x3         ");
  EXPECT_EQ(symm.SymmText(4, 5, 1, 1), "-x4            ");
  // The 3 x 3 block of a 4 x 4 matrix: R(1,2) = -1, R(2,1) = 1, R(2,2) = -1, R(3,3) = 1.
  EXPECT_EQ(symm.SymmRot3(1, 1, 5, 1, 1), 0.f);
  EXPECT_EQ(symm.SymmRot3(1, 2, 5, 1, 1), -1.f);
  EXPECT_EQ(symm.SymmRot3(2, 1, 5, 1, 1), 1.f);
  EXPECT_EQ(symm.SymmRot3(2, 2, 5, 1, 1), -1.f);
  EXPECT_EQ(symm.SymmRot3(3, 3, 5, 1, 1), 1.f);
  copysymmoperator(2, 2, 1);  // in place: only the text and the block are remade
  EXPECT_EQ(symm.SymmText(1, 2, 1, 1), "-x2            ");
  consolecapturestop();
}

// Exchange of a and b: a 2-fold along a with a translation along b becomes a 2-fold along b
// with the translation along a; the body centring then picks the smallest image.
TEST(Trsymmop, ChangeOfBasis) {
  freshsymmetry(3);
  const float swap[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  float rot[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
  float trans[3] = {0.f, 0.5f, 0.f};
  trsymmop(swap, rot, swap, trans, 3);
  const float expected[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(rot[k], expected[k]) << k;
  EXPECT_EQ(trans[0], 0.5f);
  EXPECT_EQ(trans[1], 0.f);
  EXPECT_EQ(trans[2], 0.f);
  symm.NLattVec = 2;
  for (int i = 1; i <= 3; ++i) symm.CentrVec(i, 2, 1, 1) = 0.5f;
  const float unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  trsymmop(unit, rot, unit, trans, 3);
  EXPECT_EQ(trans[0], 0.f);
  EXPECT_EQ(trans[1], 0.5f);
  EXPECT_EQ(trans[2], 0.5f);
  // A shear, so that A R C and C R A differ: A = [[1,1,0],[0,1,0],[0,0,1]], C its inverse;
  // by hand A diag(-1,1,-1) C = [[-1,2,0],[0,1,0],[0,0,-1]] and A (0, 1/2, 0) = (1/2, 1/2, 0).
  const float a[9] = {1, 0, 0, 1, 1, 0, 0, 0, 1};
  const float c[9] = {1, 0, 0, -1, 1, 0, 0, 0, 1};
  float twofold[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  float t[3] = {0.f, 0.5f, 0.f};
  symm.NLattVec = 1;
  trsymmop(a, twofold, c, t, 3);
  const float sheared[9] = {-1, 0, 0, 2, 1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(twofold[k], sheared[k]) << k;
  EXPECT_EQ(t[0], 0.5f);
  EXPECT_EQ(t[1], 0.5f);
  EXPECT_EQ(t[2], 0.f);
  consolecapturestop();
}

}  // namespace
