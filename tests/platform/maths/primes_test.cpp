/*
 * Checks the split of an integer into exponents of the ten primes 2 to 29, and the least common
 * multiple and greatest common divisor of a list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/maths/primes.h"

using namespace vorn;

TEST(Primes, SplitIntoPrimes) {
  struct Case {
    int n;
    std::vector<int> e;
  };
  // For example 360 = 2^3 * 3^2 * 5 gives 3, 2, 1. Zero and negative input give all zeros.
  const Case cases[] = {
      {360, {3, 2, 1, 0, 0, 0, 0, 0, 0, 0}},
      {31, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {29 * 29 * 23, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2}},
      {2 * 31 * 3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},  // 31 is ignored
      {1024, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int e[10];
    splitintoprimes(c.n, e);
    EXPECT_EQ(std::vector<int>(e, e + 10), c.e) << c.n;
  }
}

TEST(Primes, LeastCommonMultipleAndGreatestCommonDivisor) {
  struct Case {
    std::vector<int> iv;
    int mmult, mfract;
  };
  // Zeros are skipped and signs ignored; a list of zeros gives 1 and 1. For -6, 4, 10 the highest
  // powers give 4 * 3 * 5 = 60 and the shared ones 2.
  const Case cases[] = {
      {{4, 0, 6}, 12, 2},
      {{0, 0}, 1, 1},
      {{-6, 4, 10}, 60, 2},
      {{12, 18, 24}, 72, 6},
      {{7}, 7, 7},
      {{3, 5}, 15, 1},
  };
  for (const Case& c : cases) {
    int mmult = 0, mfract = 0;
    minmultmaxfract(c.iv.data(), static_cast<int>(c.iv.size()), mmult, mfract);
    EXPECT_EQ(mmult, c.mmult);
    EXPECT_EQ(mfract, c.mfract);
  }
}
