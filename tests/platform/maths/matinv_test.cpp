#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/messages/console.h"
#include "platform/maths/matinv.h"
#include "platform/blocks/units.h"
#include "platform/refdata.h"

using namespace vorn;
using vorntest::numbers;
using vorntest::reflines;

// 100 matrices of order 1..12 (dense and sparse) against numpy.linalg.inv and det.
TEST(Matinv, AgreesWithNumpyOnHundredMatrices) {
  const auto lines = reflines("matinv.txt");
  ASSERT_EQ(lines.size(), 300u);
  resetunits();
  for (size_t c = 0; c < lines.size(); c += 3) {
    const auto head = numbers(lines[c]);
    const int n = static_cast<int>(head[0]);
    const double refdet = head[1];
    const auto av = numbers(lines[c + 1]);
    const auto refinv = numbers(lines[c + 2]);
    ASSERT_EQ(av.size(), size_t(n * n));
    std::vector<float> a(av.begin(), av.end()), keep = a, ai(n * n, -7.0f);
    float det = 0.0f;
    matinv(a.data(), ai.data(), det, n);
    EXPECT_EQ(units.ErrFlag, 0);
    EXPECT_EQ(a, keep) << "a changed, case " << c / 3;
    EXPECT_NEAR(det, refdet, 2e-5 * std::fabs(refdet)) << "case " << c / 3 << " n " << n;
    double scale = 0.0;
    for (double v : refinv) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < n * n; ++i)
      ASSERT_NEAR(ai[i], refinv[i], 2e-5 * scale) << "case " << c / 3 << " element " << i;
  }
}

TEST(Matinv, HandCases) {
  struct Case {
    int n;
    std::vector<float> a, inv;  // by columns
    float det;
  };
  const Case cases[] = {
      {1, {4}, {0.25f}, 4},
      {2, {0, 1, 1, 0}, {0, 1, 1, 0}, -1},
      // rows (2, 1) and (1, 1): inverse rows (1, -1) and (-1, 2)
      {2, {2, 1, 1, 1}, {1, -1, -1, 2}, 1},
      // a cyclic permutation of three axes has determinant +1 and its transpose as inverse
      {3, {0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}, 1},
      // an odd permutation times 2 on the diagonal: det -8
      {3, {0, 2, 0, 2, 0, 0, 0, 0, 2}, {0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0.5f}, -8},
  };
  for (const Case& c : cases) {
    std::vector<float> ai(c.n * c.n);
    float det = 0.0f;
    matinv(c.a.data(), ai.data(), det, c.n);
    EXPECT_FLOAT_EQ(det, c.det) << "n " << c.n;
    for (int i = 0; i < c.n * c.n; ++i) EXPECT_NEAR(ai[i], c.inv[i], 1e-6f) << "n " << c.n;
  }
}

TEST(Matinv, SingularMatricesGiveZeroDeterminant) {
  const std::vector<std::vector<float>> singular = {
      {1, 1, 2, 2},                    // two equal rows (1, 2)
      {0, 0, 0, 0},                    // zero matrix
      {1, 4, 1, 2, 5, 2, 3, 6, 3},     // rows 1 and 3 equal
      {1, 0, 0, 0, 0, 0, 0, 0, 1},     // zero column
  };
  for (const auto& a : singular) {
    const int n = a.size() == 4 ? 2 : 3;
    std::vector<float> ai(n * n);
    float det = 5.0f;
    matinv(a.data(), ai.data(), det, n);
    EXPECT_EQ(det, 0.0f);
  }
}

// Above 100 rows the pivot bookkeeping does not reach: an error, not a stop.
TEST(Matinv, OrderAboveHundredIsAnErrorAndReturns) {
  resetunits();
  std::vector<float> a(101 * 101, 1.0f), ai(101 * 101, 3.0f);
  float det = 2.0f;
  consolesetinput("");
  consolecapturestart();
  matinv(a.data(), ai.data(), det, 101);
  const std::string shown = consolecapturestop();
  consoleclearinput();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(det, 0.0f);
  EXPECT_NE(shown.find("Error - MATINV cannot invert the matrix n>nmax"), std::string::npos)
      << shown;
  EXPECT_EQ(ai[0], 3.0f);
  resetunits();
}

// Matrices with many equal pivot candidates, for which taking the first of them instead of
// the last changes some bit of the result: exact single-precision results of the same
// elimination carried out in numpy float32 (tools/ref/matinv_ties.py).
TEST(Matinv, TieRuleTakesTheLastOfEqualCandidates) {
  const auto lines = reflines("matinv_ties.txt");
  ASSERT_EQ(lines.size(), 60u);
  for (size_t c = 0; c < lines.size(); c += 3) {
    const auto head = numbers(lines[c]);
    const int n = static_cast<int>(head[0]);
    const auto av = numbers(lines[c + 1]), ref = numbers(lines[c + 2]);
    std::vector<float> a(av.begin(), av.end()), ai(n * n);
    float det = 0.0f;
    matinv(a.data(), ai.data(), det, n);
    EXPECT_EQ(det, static_cast<float>(head[1])) << "case " << c / 3;
    for (int i = 0; i < n * n; ++i)
      EXPECT_EQ(ai[i], static_cast<float>(ref[i])) << "case " << c / 3 << " element " << i;
  }
}
