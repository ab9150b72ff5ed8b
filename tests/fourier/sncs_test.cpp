// The cosine table and the table sine and cosine.
#include <gtest/gtest.h>

#include <cmath>

#include "fourier/fourblocks.h"
#include "fourier/fouriersum.h"
#include "platform/blocks/konst.h"

using namespace vorn;

TEST(Sncs, TableEntriesAndReducedPhases) {
  makecostab();
  EXPECT_EQ(trig.CosTab(1), 1.f);
  EXPECT_EQ(trig.CosTab(251), 0.f);
  EXPECT_EQ(trig.CosTab(501), -1.f);
  EXPECT_EQ(trig.CosTab(751), 0.f);
  EXPECT_EQ(trig.CosTab(1001), 1.f);
  EXPECT_NEAR(trig.CosTab(168), std::cos(2 * kPi * 0.167), 1e-6);
  struct Case {
    float x, reduced, s, c;
  } cases[] = {
      {-0.25f, 0.75f, -1.f, 0.f},
      {0.9996f, 0.9996f, 0.f, 1.f},   // rounds to the last entry, a whole cycle
      {2.25f, 0.25f, 1.f, 0.f},
      {-3.5f, 0.5f, 0.f, -1.f},
      {0.f, 0.f, 0.f, 1.f},
  };
  for (const Case& k : cases) {
    float x = k.x, s = 9.f, c = 9.f;
    sncs(x, s, c);
    EXPECT_NEAR(x, k.reduced, 1e-6) << k.x;
    EXPECT_NEAR(s, k.s, 1e-7) << k.x;
    EXPECT_NEAR(c, k.c, 1e-7) << k.x;
  }
  // Everywhere within half a thousandth of a cycle of the true values.
  for (int i = -3000; i <= 3000; ++i) {
    float x = i * 0.0013f, s = 0, c = 0;
    const double t = 2 * kPi * (i * 0.0013);
    sncs(x, s, c);
    EXPECT_NEAR(s, std::sin(t), kPi / 1000 + 1e-5);
    EXPECT_NEAR(c, std::cos(t), kPi / 1000 + 1e-5);
  }
}
