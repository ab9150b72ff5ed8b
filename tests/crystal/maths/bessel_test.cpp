#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/maths/bessel.h"

using namespace vorn;

namespace {

// std::cyl_bessel_* take x >= 0 only: J_k(-x) = (-1)^k J_k(x), I_k(-x) = (-1)^k I_k(x).
double refj(int k, double x) {
  const double v = std::cyl_bessel_j(double(k), std::fabs(x));
  return x < 0 && k % 2 == 1 ? -v : v;
}
double refi(int k, double x) {
  const double v = std::cyl_bessel_i(double(k), std::fabs(x));
  return x < 0 && k % 2 == 1 ? -v : v;
}

std::vector<float> arguments() {
  // A grid over [-30, 30] with the thresholds 3.75 and 8 and the cases of the recurrence
  // switch (x = 2 with n = 10: one upward step; x = 10 with n = 5: upward only).
  std::vector<float> xs = {0.001f, 0.3f, 1.0f, 2.0f, 3.75f, 7.999f, 8.0f, 10.0f, 29.99f, 30.0f};
  for (int i = -300; i <= 300; i += 7) xs.push_back(0.1f * i + 0.013f);
  const std::size_t positive = xs.size();
  for (std::size_t i = 0; i < positive; ++i) xs.push_back(-xs[i]);
  return xs;
}

}  // namespace

TEST(Bessel, SequencesAgreeWithStandardLibrary) {
  const int orders[] = {0, 1, 2, 3, 5, 10, 15, 20};
  for (float x : arguments()) {
    for (int n : orders) {
      float bj[21], bi[21], bjn1 = -7.0f, bin1 = -7.0f;
      bessj(x, n, bj, bjn1);
      bessi(x, n, bi, bin1);
      for (int k = 0; k <= n + 1; ++k) {
        const double j = k <= n ? bj[k] : bjn1;
        const double i = k <= n ? bi[k] : bin1;
        const double rj = refj(k, x), ri = refi(k, x);
        EXPECT_NEAR(j, rj, 1e-6 * std::fmax(1.0, std::fabs(rj))) << "J_" << k << "(" << x << ") n " << n;
        EXPECT_NEAR(i, ri, 1e-6 * std::fmax(1.0, std::fabs(ri))) << "I_" << k << "(" << x << ") n " << n;
      }
    }
  }
}

TEST(Bessel, OrdersZeroAndOne) {
  EXPECT_EQ(bessj0(0.0f), 1.0f);
  EXPECT_EQ(bessj1(0.0f), 0.0f);
  EXPECT_EQ(bessi0(0.0f), 1.0f);
  EXPECT_EQ(bessi1(0.0f), 0.0f);
  for (float x : {0.7f, 3.75f, 5.1f, 8.0f, 12.5f, 27.0f}) {
    EXPECT_EQ(bessj0(-x), bessj0(x));
    EXPECT_EQ(bessi0(-x), bessi0(x));
    EXPECT_EQ(bessj1(-x), -bessj1(x));
    EXPECT_EQ(bessi1(-x), -bessi1(x));
    EXPECT_NEAR(bessi1(x), refi(1, x), 1e-6 * refi(1, x));
  }
  // The two approximations of each function meet at their threshold: one step below it the
  // value differs from the one at it by the slope times the step (I_0' = I_1, J_0' = -J_1,
  // I_1' = I_0 - I_1/x, J_1' = J_0 - J_1/x).
  const float below375 = std::nextafter(3.75f, 0.0f), below8 = std::nextafter(8.0f, 0.0f);
  const double step375 = 3.75 - double(below375), step8 = 8.0 - double(below8);
  EXPECT_NEAR(double(bessi0(3.75f)) - bessi0(below375), refi(1, 3.75) * step375, 1e-7 * refi(0, 3.75));
  EXPECT_NEAR(double(bessi1(3.75f)) - bessi1(below375), (refi(0, 3.75) - refi(1, 3.75) / 3.75) * step375,
              1e-7 * refi(1, 3.75));
  EXPECT_NEAR(double(bessj0(8.0f)) - bessj0(below8), -refj(1, 8.0) * step8, 3e-8);
  EXPECT_NEAR(double(bessj1(8.0f)) - bessj1(below8), (refj(0, 8.0) - refj(1, 8.0) / 8.0) * step8, 3e-8);
}

TEST(Bessel, SpecialArgumentsAndOrders) {
  float b[6] = {9, 9, 9, 9, 9, 9}, b1 = 9.0f;
  bessj(1.5f, -1, b, b1);
  bessi(1.5f, -1, b, b1);
  for (float v : b) EXPECT_EQ(v, 9.0f);
  EXPECT_EQ(b1, 9.0f);

  bessj(0.0f, 4, b, b1);
  EXPECT_EQ(b[0], 1.0f);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(b[k], 0.0f);
  EXPECT_EQ(b1, 0.0f);
  bessi(5e-11f, 4, b, b1);
  EXPECT_EQ(b[0], 1.0f);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(b[k], 0.0f);
  EXPECT_EQ(b1, 0.0f);

  // Order 0 only: J_1 comes from its own approximation, with the sign of x.
  bessj(-2.5f, 0, b, b1);
  EXPECT_EQ(b[0], bessj0(-2.5f));
  EXPECT_EQ(b1, bessj1(-2.5f));

  // I_k(-2): the odd orders are negative, the even ones positive.
  bessi(-2.0f, 4, b, b1);
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(b[k] < 0.0f, k % 2 == 1) << k;
  EXPECT_NEAR(b1, refi(5, -2.0), 1e-7);  // I_5(-2) = -0.00982567932
}

// Down to the smallest arguments the sequences stay finite and keep their relative accuracy
// (the downward recurrences alone overflow single precision below about 1e-8).
TEST(Bessel, TinyArgumentsKeepRelativeAccuracy) {
  for (float x : {1e-30f, 2e-10f, 1e-9f, 3e-9f, 1e-7f, 9.9e-6f, 1e-5f, 3e-5f, -4e-9f, -2e-6f}) {
    float bj[21], bi[21], bjn1, bin1;
    bessj(x, 20, bj, bjn1);
    bessi(x, 20, bi, bin1);
    for (int k = 0; k <= 21; ++k) {
      const double j = k <= 20 ? bj[k] : bjn1;
      const double rj = refj(k, x);
      EXPECT_NEAR(j, rj, 1e-6 * std::fabs(rj) + 1e-37) << "J_" << k << "(" << x << ")";
      if (std::fabs(x) < 1e-10f) continue;  // I is 1, 0, 0, ... there
      const double i = k <= 20 ? bi[k] : bin1;
      const double ri = refi(k, x);
      EXPECT_NEAR(i, ri, 1e-6 * std::fabs(ri) + 1e-37) << "I_" << k << "(" << x << ")";
    }
  }
}
