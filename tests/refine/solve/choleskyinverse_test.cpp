#include "refine/solve/choleskyinverse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "refine/pass/blas.h"
#include "refine/pass/threadpool.h"

namespace vorn {
namespace {

// A symmetric positive definite matrix of order n (full storage, column-major) with
// correlations up to about 0.5.
std::vector<double> matrix(int n, unsigned seed) {
  std::vector<double> a(static_cast<size_t>(n) * n);
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 9) / 8388608. - 1.;
  };
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) a[i + static_cast<size_t>(j) * n] = a[j + static_cast<size_t>(i) * n] = 0.5 * next();
    a[j + static_cast<size_t>(j) * n] = n * (1. + 0.2 * next());
  }
  return a;
}

// The largest |A X - I| with X symmetric, taken from the upper triangle of x, over every
// column up to 100 and a sample of the others.
double residual(const std::vector<double>& a, const std::vector<double>& x, int n) {
  auto sym = [&](int i, int j) { return i <= j ? x[i + static_cast<size_t>(j) * n] : x[j + static_cast<size_t>(i) * n]; };
  double worst = 0.;
  std::vector<double> column(static_cast<size_t>(n));
  for (int j = 0; j < n; j += j < 100 ? 1 : 37) {
    std::fill(column.begin(), column.end(), 0.);
    for (int k = 0; k < n; ++k) {
      const double xk = sym(k, j);
      for (int i = 0; i < n; ++i) column[static_cast<size_t>(i)] += a[i + static_cast<size_t>(k) * n] * xk;
    }
    for (int i = 0; i < n; ++i) worst = std::max(worst, std::fabs(column[static_cast<size_t>(i)] - (i == j ? 1. : 0.)));
  }
  return worst;
}

bool sameupper(const std::vector<double>& x, const std::vector<double>& y, int n) {
  for (int j = 0; j < n; ++j)
    if (std::memcmp(&x[static_cast<size_t>(j) * n], &y[static_cast<size_t>(j) * n], sizeof(double) * (j + 1)) != 0)
      return false;
  return true;
}

// Orders on both sides of the tile edges: one tile, a last tile of one row, many tiles.
TEST(CholeskyInverse, InvertsAndGivesTheSameBitsOnAnyThreadCount) {
  for (int n : {1, 7, 96, 97, 129, 271, 1001}) {
    SCOPED_TRACE(n);
    const std::vector<double> a = matrix(n, 17u + n);
    std::vector<double> one = a;
    ASSERT_EQ(choleskyinverse(one.data(), n, 1), 0);
    EXPECT_LT(residual(a, one, n) * n, 1e-10);
    for (int threads : {2, 3, 4}) {
      std::vector<double> x = a;
      ASSERT_EQ(choleskyinverse(x.data(), n, threads), 0);
      EXPECT_TRUE(sameupper(x, one, n)) << threads << " threads";
    }
  }
}

// Called inside a job of the pool, whose threads are then all taken, the calling thread does
// every task alone and gives the same bits.
TEST(CholeskyInverse, InsideAPoolJobTheCallerDoesItAlone) {
  const int n = 271;
  const std::vector<double> a = matrix(n, 29u);
  std::vector<double> one = a, inside = a;
  ASSERT_EQ(choleskyinverse(one.data(), n, 1), 0);
  int info = -1;
  threadpoolrun(2, [&](int t) {
    if (t == 0) info = choleskyinverse(inside.data(), n, 4);
  });
  EXPECT_EQ(info, 0);
  EXPECT_TRUE(sameupper(inside, one, n));
}

// A matrix held in one tile is inverted exactly as the library's dpotrf + dpotri invert it.
TEST(CholeskyInverse, OneTileIsTheLibrarysInverse) {
  const int n = 40;
  ASSERT_EQ(choleskytile(n), n);
  const std::vector<double> a = matrix(n, 5u);
  std::vector<double> x = a, y = a;
  int info = 0;
  dpotrf_("U", &n, y.data(), &n, &info);
  dpotri_("U", &n, y.data(), &n, &info);
  ASSERT_EQ(choleskyinverse(x.data(), n, 4), 0);
  EXPECT_TRUE(sameupper(x, y, n));
}

// The failing minor is the one the library's factorisation names, in the first tile and in
// later ones; a value that is not a number names the first pivot it reaches.
TEST(CholeskyInverse, FailingMinorIsTheLibrarysOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    int n, row, col;
    double value;
    int minor;
  } cases[] = {
      {"negative pivot in the first tile", 200, 30, 30, -1., 31},
      {"negative pivot in a later tile", 200, 150, 150, -1., 151},
      {"row equal to an earlier one", 300, 0, 0, 0., 0},
      {"not a number below the diagonal", 200, 160, 40, nan, 161},
      {"not a number in the last tile", 200, 199, 199, nan, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> a = matrix(c.n, 3u);
    const size_t n = static_cast<size_t>(c.n);
    if (c.minor == 0) {
      // Column and row 250 a copy of 70: the minor of order 251 is singular.
      for (size_t k = 0; k < n; ++k) a[249 + k * n] = a[k + 249 * n] = a[69 + k * n];
      a[249 + 249 * n] = a[69 + 69 * n];
      a[69 + 249 * n] = a[249 + 69 * n] = a[69 + 69 * n];
    } else {
      a[static_cast<size_t>(c.row) + c.col * n] = a[static_cast<size_t>(c.col) + c.row * n] = c.value;
    }
    std::vector<double> lib = a;
    int info = 0;
    dpotrf_("U", &c.n, lib.data(), &c.n, &info);
    for (int j = 0; info == 0 && j < c.n; ++j)
      if (!(lib[static_cast<size_t>(j) * n + j] > 0.)) info = j + 1;
    if (c.minor != 0) {
      EXPECT_EQ(info, c.minor);
    }
    EXPECT_GT(info, 0);
    for (int threads : {1, 4}) {
      std::vector<double> x = a;
      EXPECT_EQ(choleskyinverse(x.data(), c.n, threads), info) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace vorn
