#include <gtest/gtest.h>

#include <cmath>

#include "crystal/maths/finter.h"

using namespace vorn;

namespace {
double cubic(double x) { return 0.5 - 1.25 * x + 0.75 * x * x - 0.125 * x * x * x; }
}  // namespace

TEST(Finter, EquidistantTable) {
  constexpr int n = 12;
  const float dx = 0.25f;
  float f[n];
  for (int k = 1; k <= n; ++k) f[k - 1] = float(cubic((k - 1) * dx));
  // Cubics are reproduced wherever the four nodes lie inside the table.
  for (float x : {0.0f, 0.1f, 0.37f, 1.0f, 1.49f, 2.2f}) {
    EXPECT_NEAR(finter(x, f, dx, n), cubic(x), 2e-6) << x;
  }
  EXPECT_EQ(finter(0.0f, f, dx, n), f[0]);

  // Near the end the last value stands in for the missing nodes, with the weights of the
  // unclamped positions: f(k) = k at t = n - 0.5 gives n - 1 + (1 - 0.3125) = n - 0.3125.
  float g[n];
  for (int k = 1; k <= n; ++k) g[k - 1] = float(k);
  EXPECT_NEAR(finter((n - 1.5f) * dx, g, dx, n), n - 0.3125f, 1e-5);
  // Past the end all four nodes are the last value.
  EXPECT_NEAR(finter((n - 0.5f) * dx, g, dx, n), float(n), 1e-5);
}

TEST(Finter4, ArbitraryAbscissae) {
  const float xs[4] = {-1.0f, 0.2f, 0.5f, 2.0f};
  float f[4];
  for (int j = 0; j < 4; ++j) f[j] = float(cubic(xs[j]));
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(finter4(f, xs, xs[j]), f[j], 1e-6);
  for (float x : {-0.7f, 0.0f, 0.35f, 1.3f, 2.4f}) EXPECT_NEAR(finter4(f, xs, x), cubic(x), 1e-5) << x;
}
