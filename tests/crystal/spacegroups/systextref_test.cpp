// Systematic extinctions of single reflections.
#include <gtest/gtest.h>

#include <vector>

#include "crystal/basic.h"
#include "crystal/spacegroups/systextref.h"
#include "platform/messages/console.h"
#include "crystal/sgtable.h"
#include "crystal/symmsetup.h"

using namespace vorn;

namespace {

// Every setting, both storage forms, against gemmi's is_systematically_absent.
TEST(Systextref, AgreesWithGemmiOverTheBox) {
  const auto& table = sgtable();
  ASSERT_EQ(table.size(), 559u);
  const auto& box = halfbox();
  int forms = 0;
  for (const RefSetting& s : table) {
    for (int icentro = 2; icentro >= 1; --icentro) {
      if (!loadgroup(s, icentro)) continue;
      ++forms;
      for (std::size_t k = 0; k < box.size(); ++k) {
        const int* h = box[k].data();
        const int minus[3] = {-h[0], -h[1], -h[2]};
        ASSERT_EQ(systextref(h, 1), s.absent[k])
            << s.hall << " ICentro " << icentro << " " << h[0] << " " << h[1] << " " << h[2];
        ASSERT_EQ(systextref(minus, 1), s.absent[k]) << s.hall << " ICentro " << icentro;
      }
      const int zero[3] = {0, 0, 0};
      EXPECT_FALSE(systextref(zero, 1));
      consolecapturestop();
    }
  }
  EXPECT_GT(forms, 559 + 150);
}

// P 1 2/c 1 stored as 1 and the 2-fold with the inversion implied: the glide is the
// variant -R of the 2-fold with the 2-fold's own translation.
TEST(Systextref, ImpliedInversionUsesTheOperatorsTranslation) {
  freshsymmetry(3);
  ASSERT_TRUE(addop("x y z"));
  ASSERT_TRUE(addop("-x y -z+1/2"));
  const std::vector<std::pair<std::vector<int>, bool>> cases = {
      {{1, 0, 1}, true}, {{2, 0, 3}, true}, {{1, 0, 2}, false}, {{0, 1, 0}, false},
      {{0, 3, 0}, false}, {{1, 1, 1}, false},
  };
  symm.ICentro = 1;
  for (const auto& [h, absent] : cases) EXPECT_EQ(systextref(h.data(), 1), absent) << h[0] << h[1] << h[2];
  symm.ICentro = 2;  // without the glide nothing is extinct
  for (const auto& [h, absent] : cases) EXPECT_FALSE(systextref(h.data(), 1)) << h[0] << h[1] << h[2];
  consolecapturestop();
}

// A superspace centring and a superspace glide.
TEST(Systextref, SuperspaceIndices) {
  freshsymmetry(4);
  ASSERT_TRUE(addop("x1 x2 x3 x4"));
  ASSERT_TRUE(addop("x1 -x2 x3 x4+1/2"));
  symm.NLattVec = 2;
  const float v[4] = {0.5f, 0.5f, 0.f, 0.5f};
  for (int i = 1; i <= 4; ++i) symm.CentrVec(i, 2, 1, 1) = v[i - 1];
  const std::vector<std::pair<std::vector<int>, bool>> cases = {
      {{1, 1, 0, 0}, false}, {{1, 0, 0, 0}, true},   // h+k+m odd
      {{1, 0, 0, 1}, true},  {{2, 0, 1, 0}, false},  // (h,0,l,m): m odd
      {{1, 1, 1, 1}, true},  {{0, 1, 0, 1}, false},
  };
  for (const auto& [h, absent] : cases)
    EXPECT_EQ(systextref(h.data(), 1), absent) << h[0] << h[1] << h[2] << h[3];
  consolecapturestop();
}

}  // namespace
