#include <gtest/gtest.h>

#include <set>

#include "platform/maths/indexpack.h"

using namespace vorn;

TEST(Indexpack, RecpackFirstComponentFastest) {
  const int ih[2] = {2, 3}, ndim[2] = {4, 5};
  EXPECT_EQ(recpack(ih, ndim, 2), 10);
  int back[2];
  recunpack(10, back, ndim, 2);
  EXPECT_EQ(back[0], 2);
  EXPECT_EQ(back[1], 3);
  // Every point of a 4 x 5 x 3 grid packs to a distinct number 1..60 and back.
  const int nd[3] = {4, 5, 3};
  std::set<int> seen;
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 5; ++j)
      for (int i = 1; i <= 4; ++i) {
        const int p[3] = {i, j, k};
        const int packed = recpack(p, nd, 3);
        EXPECT_EQ(packed, i + 4 * (j - 1) + 20 * (k - 1));
        seen.insert(packed);
        int q[3];
        recunpack(packed, q, nd, 3);
        EXPECT_TRUE(q[0] == i && q[1] == j && q[2] == k);
      }
  EXPECT_EQ(seen.size(), 60u);
}

TEST(Indexpack, IndpackFirstComponentMostSignificant) {
  const int ih[2] = {1, -1}, nd[2] = {0, 10}, ioff[2] = {0, 5};
  EXPECT_EQ(indpack(ih, nd, ioff, 2), 14);
  int back[2];
  indunpack(14, back, nd, ioff, 2);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], -1);
  // Reflection indices -3..3 with offset 3 in a base of 7: a round trip over the whole box.
  const int nd3[3] = {0, 7, 7}, off3[3] = {3, 3, 3};
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        const int hkl[3] = {h, k, l};
        const int p = indpack(hkl, nd3, off3, 3);
        EXPECT_EQ(p, ((h + 3) * 7 + k + 3) * 7 + l + 3);
        int q[3];
        indunpack(p, q, nd3, off3, 3);
        EXPECT_TRUE(q[0] == h && q[1] == k && q[2] == l);
      }
}

TEST(Indexpack, IndtrRoundsOrMarksNonIntegralResults) {
  // Row vector (h, k, l) times tr: hexagonal to orthohexagonal C cell, columns (1, -1, 0),
  // (1, 1, 0), (0, 0, 1) as a rounding check with values 1e-4 off integers.
  const float tr[9] = {1.0001f, -1, 0, 1, 0.9999f, 0, 0, 0, 1};
  const int ih[3] = {2, 1, 3};
  int ihp[3];
  indtr(ih, tr, ihp, 3);
  EXPECT_EQ(ihp[0], 1);
  EXPECT_EQ(ihp[1], 3);
  EXPECT_EQ(ihp[2], 3);
  const int neg[3] = {-1, -2, 0};
  indtr(neg, tr, ihp, 3);
  EXPECT_EQ(ihp[0], 1);
  EXPECT_EQ(ihp[1], -3);
  // First row (0.5, 0, 0): h = 1 goes to one half.
  const float half[9] = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1};
  const int h100[3] = {1, 0, 0};
  indtr(h100, half, ihp, 3);
  EXPECT_EQ(ihp[0], 999);
  const int h200[3] = {2, 0, 0};
  indtr(h200, half, ihp, 3);
  EXPECT_EQ(ihp[0], 1);
}
