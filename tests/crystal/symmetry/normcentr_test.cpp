// Normal forms of translations: od0do1 and normcentr.
#include <gtest/gtest.h>

#include <vector>

#include "crystal/basic.h"
#include "crystal/symmetry/normcentr.h"
#include "platform/messages/console.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// A value within the tolerance below 1 becomes exactly 0: -0.00005 would wrap to 0.99995, which
// counts as 0, while 0.9998 lies outside the tolerance and is kept.
TEST(Od0do1, ReducesIntoTheCell) {
  const std::vector<std::pair<float, float>> cases = {
      {-0.25f, 0.75f}, {1.0f, 0.f},    {0.99995f, 0.f}, {-0.00005f, 0.f}, {0.5f, 0.5f},
      {2.25f, 0.25f},  {-1.5f, 0.5f},  {0.00005f, 0.f}, {-3.f, 0.f},      {0.9998f, 0.9998f},
  };
  std::vector<float> x, y(cases.size());
  for (const auto& c : cases) x.push_back(c.first);
  od0do1(x.data(), y.data(), static_cast<int>(x.size()));
  for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_FLOAT_EQ(y[k], cases[k].second) << cases[k].first;
  od0do1(x.data(), x.data(), static_cast<int>(x.size()));  // in place
  EXPECT_EQ(x, y);
}

// Fills components 1 to 3 of centring vector iv and leaves NLattVec alone, so the test must set
// the count itself.
void setvec(int iv, float a, float b, float c) {
  symm.CentrVec(1, iv, 1, 1) = a;
  symm.CentrVec(2, iv, 1, 1) = b;
  symm.CentrVec(3, iv, 1, 1) = c;
}

TEST(Normcentr, SmallestImageUnderCentring) {
  freshsymmetry(3);
  // The count includes vector 1, which freshsymmetry leaves at zero, so one real centring vector
  // means 2.
  symm.NLattVec = 2;
  setvec(2, 0.5f, 0.5f, 0.5f);
  float t[3] = {0.7f, 0.6f, 0.5f};
  normcentr(t);
  EXPECT_NEAR(t[0], 0.2f, 1e-6f);
  EXPECT_NEAR(t[1], 0.1f, 1e-6f);
  EXPECT_EQ(t[2], 0.f);
  // Translations that differ by a lattice or centring vector get the same form.
  float u[3] = {-0.8f, 1.1f, 2.0f};
  // Here the reduction alone gives (0.2, 0.1, 0); its centring image (0.7, 0.6, 0.5) is larger and
  // loses.
  normcentr(u);
  EXPECT_NEAR(u[0], 0.2f, 1e-6f);
  EXPECT_NEAR(u[1], 0.1f, 1e-6f);
  EXPECT_EQ(u[2], 0.f);
  consolecapturestop();
}

TEST(Normcentr, DifferencesBelowTheToleranceDoNotDecide) {
  freshsymmetry(3);
  symm.NLattVec = 4;
  // A plain comparison of first components would keep 0.2, because 0.20005 and 0.20003 are larger.
  // Both differences are below the tolerance, so component 2 decides: 0 beats 0.5.
  setvec(2, 0.00005f, 0.5f, 0.f);
  setvec(3, 0.f, 0.f, 0.5f);
  setvec(4, 0.00003f, 0.5f, 0.f);
  float t[3] = {0.2f, 0.5f, 0.75f};
  normcentr(t);
  // Candidate 2 (0.20005, 0, 0.75) wins on component 2; candidate 4 equals it within the
  // tolerance in every component, so the earlier one stays.
  EXPECT_NEAR(t[0], 0.20005f, 1e-6f);
  EXPECT_EQ(t[1], 0.f);
  EXPECT_NEAR(t[2], 0.75f, 1e-6f);
  consolecapturestop();
}

TEST(Normcentr, PrimitiveLatticeOnlyReduces) {
  // With dimension 4 normcentr treats four components, so the array must hold as many.
  freshsymmetry(4);
  float t[4] = {-0.25f, 1.5f, 0.99999f, 3.f};
  normcentr(t);
  EXPECT_FLOAT_EQ(t[0], 0.75f);
  EXPECT_FLOAT_EQ(t[1], 0.5f);
  EXPECT_EQ(t[2], 0.f);
  EXPECT_EQ(t[3], 0.f);
  consolecapturestop();
}

}  // namespace
