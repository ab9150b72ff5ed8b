#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/maths/triangl.h"
#include "platform/refdata.h"

using namespace vorn;
using vorntest::numbers;
using vorntest::reflines;

// Consistent integral systems, many rank-deficient, against sympy's rref.
TEST(Triangl, AgreesWithSympyRref) {
  const auto lines = reflines("triangl.txt");
  ASSERT_EQ(lines.size(), 300u);
  for (size_t c = 0; c < lines.size(); c += 5) {
    const auto mn = numbers(lines[c]);
    const int m = static_cast<int>(mn[0]), n = static_cast<int>(mn[1]);
    const auto av = numbers(lines[c + 1]), bv = numbers(lines[c + 2]);
    const auto ra = numbers(lines[c + 3]), rb = numbers(lines[c + 4]);
    std::vector<float> a(av.begin(), av.end()), b(bv.begin(), bv.end());
    triangl(a.data(), b.data(), m, n);
    // b is not cleaned by the tolerance: its rounding noise scales with the system's size.
    double bscale = 1.0;
    for (double v : bv) bscale = std::max(bscale, std::fabs(v));
    for (int i = 0; i < m * n; ++i)
      ASSERT_NEAR(a[i], ra[i], 1e-4 * std::max(1.0, std::fabs(ra[i]))) << "case " << c / 5 << " element " << i;
    for (int i = 0; i < m; ++i) ASSERT_NEAR(b[i], rb[i], 1e-5 * std::max(bscale, std::fabs(rb[i]))) << "case " << c / 5;
  }
}

TEST(Triangl, HandCases) {
  // Rows (2, 4, 6 | 2) and (1, 2, 4 | 1) give (1, 2, 0 | 1) and (0, 0, 1 | 0).
  float a[6] = {2, 1, 4, 2, 6, 4}, b[2] = {2, 1};
  triangl(a, b, 2, 3);
  const float ra[6] = {1, 0, 2, 0, 0, 1}, rb[2] = {1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(a[i], ra[i]) << i;
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(b[i], rb[i]) << i;

  // Elements within 1e-4 of zero are no pivots and are cleared: rows (5e-5, 1 | 1) and
  // (1, 1 | 2) become (1, 0 | 1) and (0, 1 | 1).
  float t[4] = {5e-5f, 1, 1, 1}, bt[2] = {1, 2};
  triangl(t, bt, 2, 2);
  EXPECT_FLOAT_EQ(t[0], 1);
  EXPECT_FLOAT_EQ(t[1], 0);
  EXPECT_FLOAT_EQ(t[2], 0);
  EXPECT_FLOAT_EQ(t[3], 1);
  EXPECT_FLOAT_EQ(bt[0], 1);
  EXPECT_FLOAT_EQ(bt[1], 1);

  // A row that vanishes keeps its right-hand side (an inconsistent system stays visible).
  float s[4] = {1, 1, 1, 1}, bs[2] = {1, 3};
  triangl(s, bs, 2, 2);
  EXPECT_FLOAT_EQ(s[1], 0);
  EXPECT_FLOAT_EQ(s[3], 0);
  EXPECT_FLOAT_EQ(bs[1], 2);
}
