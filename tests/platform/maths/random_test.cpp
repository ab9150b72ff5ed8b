#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/maths/random.h"
#include "platform/refdata.h"

using namespace vorn;
using vorntest::reflines;

namespace {

// Sequences of the published RAN1 and GASDEV, built with gfortran (tools/ref/ran1_ref.sh).
struct Reference {
  std::vector<int> seeds;
  std::vector<std::vector<double>> ran1;
  double seedvalue = 0;
  std::vector<double> gasdev;
};

Reference reference() {
  Reference r;
  std::vector<double>* target = nullptr;
  for (const std::string& line : reflines("ran1.txt")) {
    if (line.rfind("ran1", 0) == 0) {
      r.seeds.push_back(std::stoi(line.substr(4)));
      r.ran1.emplace_back();
      target = &r.ran1.back();
    } else if (line.rfind("seed", 0) == 0) {
      r.seedvalue = std::stod(line.substr(4));
    } else if (line.rfind("gasdev", 0) == 0) {
      target = &r.gasdev;
    } else if (target != nullptr) {
      target->push_back(std::stod(line));
    }
  }
  return r;
}

}  // namespace

TEST(Random, Ran1IsThePublishedRoutineOnMinusIdum) {
  const Reference ref = reference();
  ASSERT_EQ(ref.seeds.size(), 4u);
  for (size_t s = 0; s < ref.seeds.size(); ++s) {
    resetrandom();
    ASSERT_EQ(ref.ran1[s].size(), 200u);
    for (size_t i = 0; i < ref.ran1[s].size(); ++i) {
      // Seed once with the positive value, then continue with 0 or a negative value.
      const int idum = i == 0 ? ref.seeds[s] : (i % 2 ? 0 : -5);
      const float x = ran1(idum);
      ASSERT_NEAR(x, ref.ran1[s][i], 5e-9) << "seed " << ref.seeds[s] << " draw " << i;
      ASSERT_TRUE(x > 0.0f && x < 1.0f);
    }
  }
}

TEST(Random, SeedingRules) {
  resetrandom();
  const float first = ran1(12345);
  // A positive idum re-seeds every time: the same number again.
  EXPECT_EQ(ran1(12345), first);
  const float next = ran1(0);
  // Two runs seeded alike give the same sequence.
  EXPECT_EQ(ran1(12345), first);
  EXPECT_EQ(ran1(-1), next);
  // The very first call seeds even with 0: from (54773 + 0) mod 259200, as 259200 does.
  resetrandom();
  const float fromzero = ran1(0);
  const float second = ran1(0);
  EXPECT_EQ(ran1(259200), fromzero);
  EXPECT_EQ(ran1(-3), second);
  EXPECT_NE(ran1(1), fromzero);
  // A first call with a large negative value still gives deviates inside (0, 1).
  resetrandom();
  for (int i = 0; i < 2000; ++i) {
    const float x = ran1(i == 0 ? -1000000 : 0);
    ASSERT_TRUE(x > 0.0f && x < 1.0f) << i;
  }
}

TEST(Random, GasdevContinuesTheUniformSequence) {
  const Reference ref = reference();
  resetrandom();
  EXPECT_NEAR(ran1(7), ref.seedvalue, 5e-9);
  ASSERT_EQ(ref.gasdev.size(), 200u);
  for (size_t i = 0; i < ref.gasdev.size(); ++i)
    ASSERT_NEAR(gasdev(), ref.gasdev[i], 1e-6) << "deviate " << i;

  // The second call returns the stored deviate of the pair and draws nothing from ran1.
  resetrandom();
  ran1(99);
  gasdev();
  const float afterone = ran1(0);
  resetrandom();
  ran1(99);
  gasdev();
  gasdev();
  EXPECT_EQ(ran1(0), afterone);
}
