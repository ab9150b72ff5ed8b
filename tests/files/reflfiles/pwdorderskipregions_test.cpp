// Ordering and merging of the excluded 2theta regions.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdorderskipregions.h"

using namespace vorn;

namespace {

using Regions = std::vector<std::pair<float, float>>;

Regions order(const Regions& in) {
  resetpwdc();
  pwdc.NSkip = static_cast<int>(in.size());
  for (int i = 1; i <= pwdc.NSkip; i++) {
    pwdc.SkipLow(i) = in[i - 1].first;
    pwdc.SkipHigh(i) = in[i - 1].second;
  }
  pwdorderskipregions();
  Regions out;
  for (int i = 1; i <= pwdc.NSkip; i++) out.emplace_back(pwdc.SkipLow(i), pwdc.SkipHigh(i));
  return out;
}

TEST(Pwdorderskipregions, SortsMergesDropsDeleted) {
  struct Case {
    Regions in, out;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{20, 21}, {11, 15}, {10, 12}}, {{10, 15}, {20, 21}}},
      {{{12, 13}, {10, 12}}, {{10, 13}}},                 // touching regions merge
      {{{10, 30}, {12, 13}}, {{10, 30}}},                 // contained region
      {{{-999, 5}, {40, 41}, {-950, 1}}, {{40, 41}}},     // deleted regions dropped
      // disabled (30, 32) and (50, 51) come first, never merge, in decreasing real order
      {{{5, 6}, {-230, -232}, {-250, -251}, {4, 5.5f}}, {{-250, -251}, {-230, -232}, {4, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.size());
    EXPECT_EQ(order(c.in), c.out);
  }
}

}  // namespace
