// Background-peak-background integration of a scan profile.
#include <gtest/gtest.h>

#include <cmath>

#include "files/reflfiles/bpb.h"
#include "files/reflfiles/prfr.h"

using namespace vorn;

namespace {

TEST(Bpb, TwelvePointsTwoBackgroundEach) {
  resetprfr();
  prfr.NPrf = 12;
  // Background 10 counts at points 1, 2, 11, 12; peak 50 at points 3 to 10.
  for (int i = 1; i <= 12; i++) prfr.prf(i, 2) = (i <= 2 || i >= 11) ? 10.f : 50.f;
  prfr.prf(3, 1) = 999.f;  // another row is not read
  prfr.PrfScale = 1.5f;
  float aint = 0, asig = 0;
  bpb(aint, asig, 2, 2);
  // P = 400, B = 40, r = 8/4 = 2: I = 1.5 (400 - 80), sigma = 1.5 sqrt(400 + 160).
  EXPECT_FLOAT_EQ(aint, 480.f);
  EXPECT_FLOAT_EQ(asig, 1.5f * std::sqrt(560.f));
}

TEST(Bpb, OddRatioAndNoBackground) {
  resetprfr();
  prfr.NPrf = 7;
  for (int i = 1; i <= 7; i++) prfr.prf(i, 1) = static_cast<float>(i);
  float aint = 0, asig = 0;
  bpb(aint, asig, 1, 1);
  // B = 1 + 7, P = 2 + ... + 6 = 20, r = 5/2.
  EXPECT_FLOAT_EQ(aint, 20.f - 2.5f * 8.f);
  EXPECT_FLOAT_EQ(asig, std::sqrt(20.f + 6.25f * 8.f));
  bpb(aint, asig, 1, 0);  // no background points: the whole scan is peak, no NaN
  EXPECT_FLOAT_EQ(aint, 28.f);
  EXPECT_FLOAT_EQ(asig, std::sqrt(28.f));
}

}  // namespace
