// Absorption factor of the powder sample: the cylinder table and its interpolation, the flat
// sample in transmission and in reflection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datred/corrections/abskond.h"
#include "files/reflfiles/pwdc.h"
#include "platform/blocks/konst.h"
#include "powder/pwdabsorption.h"

using namespace vorn;

namespace {

float rad(double deg) { return static_cast<float>(deg * kPi / 180.); }

class Absorption : public ::testing::Test {
 protected:
  void SetUp() override { resetpwdc(); }
  float at(int type, float mir, double tthdeg) {
    pwdc.AbsorType = type;
    pwdc.Mir = mir;
    return pwdabsorption(rad(tthdeg));
  }
};

// A* of a cylinder of unit radius where the two-dimensional average reduces to one integral
// over the height y = sin(phi) of the chord (half-length s = cos(phi)), by Simpson's rule in phi:
// 2theta = 0: both paths add up to the chord, T = (1/pi) int 2s exp(-2 mu s) dy;
// 2theta = 180: both paths are the distance to the entry, T = (1/(2 pi mu)) int (1 - exp(-4 mu s)) dy.
double chordastar(double mu, bool back) {
  const int n = 4000;
  double sum = 0.;
  for (int k = 0; k <= n; ++k) {
    const double phi = -0.5 * kPi + kPi * k / n, s = std::cos(phi);
    const double g =
        back ? (1. - std::exp(-4. * mu * s)) * s / (2. * kPi * mu) : 2. * s * s * std::exp(-2. * mu * s) / kPi;
    sum += g * (k == 0 || k == n ? 1. : k % 2 ? 4. : 2.);
  }
  return 1. / (sum * (kPi / n) / 3.);
}

TEST_F(Absorption, TableAgreesWithTheChordIntegralsAtBothEnds) {
  for (int i = 1; i <= 80; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(AStarCylinder[i][0], chordastar(0.1 * i, false), 2e-5 * AStarCylinder[i][0]);
    EXPECT_NEAR(AStarCylinder[i][18], chordastar(0.1 * i, true), 2e-5 * AStarCylinder[i][18]);
  }
  for (int j = 0; j < 19; ++j) EXPECT_EQ(AStarCylinder[0][j], 1.f);
}

TEST_F(Absorption, TableNearThePublishedRows) {
  // The published rows come from a coarser integration: 1.5 % up to mu r 4, 3 % at 8.
  struct Row {
    float mur;
    float a0, a90, a180;
  };
  const std::vector<Row> rows = {{0.1f, 1.18f, 1.18f, 1.18f}, {0.5f, 2.29f, 2.18f, 2.05f},
                                 {1.f, 5.06f, 4.1f, 3.39f},   {2.f, 21.3f, 9.91f, 6.4f},
                                 {4.f, 175.f, 24.9f, 12.7f},  {8.f, 1530.f, 58.f, 25.8f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mur);
    const float tol = r.mur > 4.f ? 0.03f : 0.015f;
    EXPECT_NEAR(at(1, r.mur, 0.), r.a0, tol * r.a0);
    EXPECT_NEAR(at(1, r.mur, 90.), r.a90, tol * r.a90);
    EXPECT_NEAR(at(1, r.mur, 180.), r.a180, tol * r.a180);
  }
}

TEST_F(Absorption, CylinderInterpolation) {
  const auto& t = AStarCylinder;
  // A node, the plain mean of four nodes, the last two rows, the last column.
  EXPECT_FLOAT_EQ(at(1, 0.1f, 0.), t[1][0]);
  EXPECT_NEAR(at(1, 0.15f, 5.), 0.25f * (t[1][0] + t[2][0] + t[1][1] + t[2][1]), 2e-5);
  EXPECT_NEAR(at(1, 7.95f, 90.), 0.5f * (t[79][9] + t[80][9]), 2e-3);
  EXPECT_NEAR(at(1, 2.f, 180.), t[20][18], 1e-4);
  EXPECT_NEAR(at(1, 2.f, 175.), 0.5f * (t[20][17] + t[20][18]), 1e-3);
  // From mu r 8 on the mu r 8 row stands.
  for (double tth : {0., 37., 90., 180.}) {
    SCOPED_TRACE(tth);
    EXPECT_FLOAT_EQ(at(1, 9.f, tth), at(1, 8.f, tth));
    EXPECT_GT(at(1, 8.f, tth), at(1, 7.95f, tth));
  }
  // No absorption, and an unknown geometry read as the cylinder.
  EXPECT_EQ(at(1, 0.f, 50.), 1.f);
  EXPECT_EQ(at(1, -1.f, 50.), 1.f);
  EXPECT_EQ(at(0, 1.f, 50.), at(1, 1.f, 50.));
  EXPECT_EQ(at(4, 1.f, 50.), at(1, 1.f, 50.));
}

TEST_F(Absorption, FlatSampleHandValues) {
  struct Case {
    int type;
    float mir;
    double tth, want;
  };
  const std::vector<Case> cases = {
      {2, 0.f, 80., 0.766044443},     // cos(theta) also without absorption
      {2, 0.5f, 60., 1.542661595},    // cos 30 / exp(-0.5/cos 30)
      {2, 2.f, 20., 7.504811831},
      {3, 0.f, 60., 1.},
      {3, 1.f, 60., 1.018657360},     // 1/(1 - exp(-2/sin 30))
      {3, 0.3f, 10., 1.001024856},
      {3, 0.05f, 90., 7.582848998},
      {3, 50.f, 0.5, 1.},             // thick sample at a low angle
      {3, 1.f, 0., 1.},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tth);
    EXPECT_NEAR(at(c.type, c.mir, c.tth), c.want, 2e-6 * c.want);
  }
}

}  // namespace
