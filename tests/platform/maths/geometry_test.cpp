#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/blocks/konst.h"
#include "platform/maths/geometry.h"
#include "platform/maths/matrixcheck.h"
#include "platform/maths/products.h"

using namespace vorn;

using matrixcheck::apply;
using matrixcheck::expectnear;

TEST(Geometry, SetgenrotRotationsAndRotoinversions) {
  float r[9];
  const float z[3] = {0, 0, 1};
  setgenrot(kPiF / 2, z, 1, r);
  expectnear(apply(r, {1, 0, 0}), {0, 1, 0}, 1e-6f);
  setgenrot(kPiF / 2, z, -1, r);
  expectnear(apply(r, {1, 0, 0}), {0, -1, 0}, 1e-6f);
  // 120 degrees about the body diagonal permutes the axes x -> y -> z.
  const float s = 1.0f / std::sqrt(3.0f);
  const float d[3] = {s, s, s};
  setgenrot(2 * kPiF / 3, d, 1, r);
  expectnear(apply(r, {1, 0, 0}), {0, 1, 0}, 1e-6f);
  expectnear(apply(r, {0, 1, 0}), {0, 0, 1}, 1e-6f);
  expectnear(apply(r, {1, 2, 3}), {3, 1, 2}, 1e-5f);
  // The axis itself stays; angle 0 gives the unit matrix.
  setgenrot(0.7f, d, 1, r);
  expectnear(apply(r, {s, s, s}), {s, s, s}, 1e-6f);
  setgenrot(0.0f, d, 1, r);
  expectnear(std::vector<float>(r, r + 9), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f);
}

TEST(Geometry, RotatepointsAboutACentre) {
  float x[2] = {2, 1}, y[2] = {1, 3};
  rotatepoints(x, y, 2, 1, 1, 90);
  EXPECT_NEAR(x[0], 1, 1e-6f);
  EXPECT_NEAR(y[0], 2, 1e-6f);
  EXPECT_NEAR(x[1], -1, 1e-6f);
  EXPECT_NEAR(y[1], 1, 1e-6f);
  float u[1] = {5}, v[1] = {7};
  rotatepoints(u, v, 1, 0, 0, 0);
  EXPECT_EQ(u[0], 5.0f);
  EXPECT_EQ(v[0], 7.0f);
}

TEST(Geometry, SetpermutmatCodes) {
  float p[9];
  int ich = -1;
  setpermutmat(p, 3, 231, ich);
  EXPECT_EQ(ich, 0);
  expectnear(apply(p, {1, 2, 3}), {2, 3, 1}, 0.0f);
  setpermutmat(p, 3, 123, ich);
  EXPECT_EQ(ich, 0);
  expectnear(std::vector<float>(p, p + 9), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0f);
  struct Bad {
    int n, code;
  };
  // Column 3 empty and column 1 doubled; digit 0; digit 4; more digits than rows; a digit
  // naming a column that a 2x2 matrix does not have.
  const Bad bad[] = {{3, 112}, {3, 103}, {3, 134}, {3, 1231}, {2, 13}};
  for (const Bad& b : bad) {
    float q[9];
    setpermutmat(q, b.n, b.code, ich);
    EXPECT_EQ(ich, 1) << b.code;
  }
  float q[4];
  setpermutmat(q, 2, 21, ich);
  EXPECT_EQ(ich, 0);
  expectnear(std::vector<float>(q, q + 4), {0, 1, 1, 0}, 0.0f);
}
