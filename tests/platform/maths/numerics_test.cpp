#include <gtest/gtest.h>

#include "platform/maths/numerics.h"

using namespace vorn;

TEST(Numerics, ParabolicVertex) {
  // f = 5 - 2 (x - 1.3)^2 sampled at 0, 1, 2: the vertex is exact for a parabola.
  auto f = [](float x) { return 5.0f - 2.0f * (x - 1.3f) * (x - 1.3f); };
  float xp, fp;
  vrchol(1, 1, f(0), f(1), f(2), xp, fp);
  EXPECT_NEAR(xp, 1.3f, 1e-5f);
  EXPECT_NEAR(fp, 5.0f, 1e-5f);
  vrchol(2, 0.5f, 3, 4, 3, xp, fp);
  EXPECT_EQ(xp, 2.0f);
  EXPECT_EQ(fp, 4.0f);
  // A straight line has no vertex: the middle point is returned.
  vrchol(2, 0.5f, 1, 2, 3, xp, fp);
  EXPECT_EQ(xp, 2.0f);
  EXPECT_EQ(fp, 2.0f);
}

TEST(Numerics, HornerBinomialAndInterpolation) {
  const float a[4] = {2, -3, 0, 5};  // 2x^3 - 3x^2 + 5
  EXPECT_FLOAT_EQ(polbyhorn(2, a, 4), 9.0f);
  EXPECT_FLOAT_EQ(polbyhorn(-1, a, 4), 0.0f);
  EXPECT_FLOAT_EQ(polbyhorn(7, a, 1), 2.0f);

  struct Binom {
    int n, k;
    float value;
  };
  const Binom binoms[] = {{5, 2, 10}, {0, 0, 1}, {6, 6, 1}, {10, 3, 120}, {20, 10, 184756}};
  for (const Binom& b : binoms) EXPECT_FLOAT_EQ(binomcoef(b.n, b.k), b.value) << b.n << " " << b.k;

  // f = 1 + 2x + 3y + 4z at the corners, first coordinate fastest: reproduced exactly,
  // inside the cube and beyond it.
  auto f = [](float x, float y, float z) { return 1 + 2 * x + 3 * y + 4 * z; };
  const float corner[8] = {f(0, 0, 0), f(1, 0, 0), f(0, 1, 0), f(1, 1, 0),
                           f(0, 0, 1), f(1, 0, 1), f(0, 1, 1), f(1, 1, 1)};
  const float t[3] = {0.25f, 0.5f, 1.5f};
  auto interp = [&](int n) {
    return extrapollin(t, n, corner[0], corner[1], corner[2], corner[3], corner[4], corner[5],
                       corner[6], corner[7]);
  };
  EXPECT_FLOAT_EQ(interp(1), f(0.25f, 0, 0));
  EXPECT_FLOAT_EQ(interp(2), f(0.25f, 0.5f, 0));
  EXPECT_FLOAT_EQ(interp(3), f(0.25f, 0.5f, 1.5f));
  // A bilinear term xy is also reproduced by the bilinear scheme.
  const float t2[2] = {0.5f, 0.5f};
  EXPECT_FLOAT_EQ(extrapollin(t2, 2, 0, 0, 0, 1, 0, 0, 0, 0), 0.25f);
}
