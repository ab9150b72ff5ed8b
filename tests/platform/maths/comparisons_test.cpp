#include <gtest/gtest.h>

#include "platform/maths/comparisons.h"

using namespace vorn;

TEST(Comparisons, VectorsWithinTolerance) {
  const float a[2] = {1.0f, 2.0f}, b[2] = {1.5f, 2.0f}, m[2] = {-1.5f, -2.0f};
  // Strictly less: a difference equal to the tolerance is not equal.
  EXPECT_FALSE(eqrv(a, b, 2, 0.5f));
  EXPECT_TRUE(eqrv(a, b, 2, 0.5001f));
  EXPECT_TRUE(eqrv(a, b, 0, 0.0f));
  EXPECT_TRUE(eqrvm(b, m, 2, 1e-6f));
  EXPECT_FALSE(eqrvm(a, m, 2, 0.5f));
  const int i[3] = {1, 2, 3}, j[3] = {1, 2, 4};
  EXPECT_TRUE(eqiv(i, j, 2));
  EXPECT_FALSE(eqiv(i, j, 3));
  EXPECT_TRUE(eqiv(i, j, 0));
}

TEST(Comparisons, ModuloOneAndUnitMatrix) {
  struct Case {
    float a, b, tol;
    bool equal;
  };
  const Case cases[] = {
      {0.99995f, 0.00002f, 0.0001f, true},  // across the cell edge
      {1.25f, -0.75f, 0.0001f, true},
      {0.5f, -0.5f, 0.0001f, true},         // halves away from zero: d = 1, across the edge
      {0.3f, 0.4f, 0.05f, false},
      {2.1f, 0.1f, 0.001f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(eqmod1(c.a, c.b, c.tol), c.equal) << c.a << " " << c.b;

  // Less than or equal: a difference equal to the tolerance counts as equal.
  const float u[4] = {1.5f, 0, 0, 1};
  EXPECT_TRUE(matrealequnitmat(u, 2, 0.5f));
  EXPECT_FALSE(matrealequnitmat(u, 2, 0.25f));
  const float off[4] = {1, 0.25f, 0, 1};
  EXPECT_FALSE(matrealequnitmat(off, 2, 0.125f));
}
