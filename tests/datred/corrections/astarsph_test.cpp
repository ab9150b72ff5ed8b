// The A* table of a sphere against the chord integral at 2theta = 0 and published values.
#include <gtest/gtest.h>

#include <cmath>

#include "datred/corrections/abskond.h"

using namespace vorn;

namespace {

// At 2theta = 0 every path is the chord through the point:
// T = 3 integral_0^1 u^2 exp(-2 mu r u) du.
double chordastar(double mur) {
  if (mur == 0.) return 1.;
  const double b = 2. * mur;
  const double t = 3. * (2. / (b * b * b) - std::exp(-b) * (1. / b + 2. / (b * b) + 2. / (b * b * b)));
  return 1. / t;
}

TEST(AstarSph, ChordIntegralAtZeroAndPublishedValues) {
  for (int i = 0; i <= 100; i++) EXPECT_NEAR(AstarSph[i][0], chordastar(0.1 * i), 1e-4 * chordastar(0.1 * i)) << i;
  for (int j = 0; j < 19; j++) EXPECT_EQ(AstarSph[0][j], 1.f);
  // mu r 1.0: 4.055 at theta 12.5 deg (between the columns of 20 and 30 deg), 3.01 at 90 deg.
  EXPECT_NEAR(0.5 * (AstarSph[10][2] + AstarSph[10][3]), 4.055, 0.002);
  EXPECT_NEAR(AstarSph[10][18], 3.01, 0.005);
  // A* falls with the angle in every row.
  for (int i = 1; i <= 100; i++)
    for (int j = 1; j < 19; j++) EXPECT_LT(AstarSph[i][j], AstarSph[i][j - 1]) << i << " " << j;
}

}  // namespace
