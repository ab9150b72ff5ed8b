// The rejected-reflection list: counts, the 500 strongest members and the threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "datred/reflfile/em9nejdoupotvory.h"

using namespace vorn;

namespace {

TEST(Em9nejdoupotvory, KeepsTheStrongestFiveHundred) {
  std::mt19937 rng(47);
  std::uniform_real_distribution<float> ratio(0.1f, 100.f), sigma(0.5f, 80.f);
  RejectedList list;
  const float level = 3.f;
  struct Booked {
    int key, sig, index;
    float r;
  };
  std::vector<Booked> above;
  double sum = 0.;
  int nabove = 0;
  for (int i = 1; i <= 600; i++) {
    const float rs = sigma(rng), r = ratio(rng), ri = r * rs;
    const int ih[3] = {i, -i, 2 * i};
    em9nejdoupotvory(ih, nullptr, ri, rs, 3, list, level, 0);
    const float q = ri / rs;
    sum += q;
    if (q > level) {
      nabove++;
      above.push_back({-static_cast<int>(std::lround(10000.f * q)), static_cast<int>(std::lround(100.f * rs)), i, q});
    }
  }
  EXPECT_EQ(list.NAll, 600);
  EXPECT_EQ(list.NAbove, nabove);
  EXPECT_NEAR(list.SumRatio, sum, 1e-5 * sum);
  ASSERT_EQ(list.NList, 500);
  std::sort(above.begin(), above.end(), [](const Booked& a, const Booked& b) { return a.key < b.key; });
  std::vector<int> kept, expected;
  for (int p = 1; p <= 500; p++) {
    kept.push_back(list.Key(p));
    // Each listed member carries its own indices and sigma.
    const int i = list.IndList(1, p);
    const auto it = std::find_if(above.begin(), above.end(), [i](const Booked& b) { return b.index == i; });
    ASSERT_NE(it, above.end());
    EXPECT_EQ(list.Key(p), it->key);
    EXPECT_EQ(list.SigList(p), it->sig);
    EXPECT_EQ(list.IndList(2, p), -i);
    EXPECT_EQ(list.IndList(3, p), 2 * i);
  }
  for (int p = 0; p < 500; p++) expected.push_back(above[p].key);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, expected);
  // Order lists the members strongest first, and the threshold is the weakest one's ratio.
  for (int p = 1; p < 500; p++) EXPECT_LE(list.Key(list.Order(p)), list.Key(list.Order(p + 1)));
  EXPECT_FLOAT_EQ(list.Threshold, -0.0001f * static_cast<float>(expected.back()));
}

TEST(Em9nejdoupotvory, WeakAndRealIndexBookings) {
  RejectedList list;
  const int ih[4] = {1, 2, 3, -1};
  // At or below the level only the counts change.
  em9nejdoupotvory(ih, nullptr, 30.f, 10.f, 4, list, 3.f, 0);
  em9nejdoupotvory(ih, nullptr, -5.f, 10.f, 4, list, 3.f, 0);
  EXPECT_EQ(list.NAll, 2);
  EXPECT_EQ(list.NAbove, 0);
  EXPECT_EQ(list.NList, 0);
  EXPECT_FLOAT_EQ(list.SumRatio, 2.5f);
  // Mode 1 keeps the real indices; a list that is not full has no threshold.
  const float h[3] = {0.5f, -1.25f, 2.f};
  em9nejdoupotvory(nullptr, h, 123.45f, 2.f, 3, list, 3.f, 1);
  ASSERT_EQ(list.NList, 1);
  EXPECT_EQ(list.Key(1), -617250);
  EXPECT_EQ(list.SigList(1), 200);
  EXPECT_FLOAT_EQ(list.RealIndList(2, 1), -1.25f);
  EXPECT_EQ(list.Threshold, 0.f);
  // A sigma of zero counts with ratio 0 instead of an undefined key.
  em9nejdoupotvory(ih, nullptr, 10.f, 0.f, 4, list, 3.f, 0);
  EXPECT_EQ(list.NAll, 4);
  EXPECT_EQ(list.NList, 1);
}

}  // namespace
