// Removing intervals from the excluded 2theta regions, and add/remove sequences against an
// interval-union reference.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdorderskipregions.h"
#include "platform/messages/console.h"
#include "powder/pwdremoveskipregion.h"

using namespace vorn;

namespace {

using Regions = std::vector<std::pair<float, float>>;

// Clears the whole block first, so nothing remains from the case before. The regions are stored as
// given, without ordering or merging, so a case has to list them in the order it expects back.
void set(const Regions& in) {
  resetpwdc();
  pwdc.NSkip = static_cast<int>(in.size());
  for (int i = 1; i <= pwdc.NSkip; ++i) {
    pwdc.SkipLow(i) = in[i - 1].first;
    pwdc.SkipHigh(i) = in[i - 1].second;
  }
}

Regions list() {
  Regions out;
  for (int i = 1; i <= pwdc.NSkip; ++i) out.emplace_back(pwdc.SkipLow(i), pwdc.SkipHigh(i));
  return out;
}

TEST(Pwdremoveskipregion, SplitsCutsAndDeletes) {
  struct Case {
    Regions in;
    float from, to;
    Regions out;
  };
  // Whole numbers are exact as floats, so the lists can be compared without a tolerance.
  const std::vector<Case> cases = {
      {{{10, 15}}, 11, 12, {{10, 11}, {12, 15}}},            // split: the limits stay excluded
      {{{10, 15}}, 9, 16, {}},                               // covered: deleted
      {{{10, 15}, {16, 25}}, 14, 20, {{10, 14}, {20, 25}}},  // two regions cut
      {{{10, 15}}, 10, 12, {{12, 15}}},
      {{{10, 15}}, 12, 15, {{10, 12}}},
      {{{10, 15}}, 15, 20, {{10, 15}}},                      // touching only
      {{{10, 15}}, 2, 5, {{10, 15}}},
      {{{10, 12}, {20, 30}, {40, 50}}, 21, 22, {{10, 12}, {20, 21}, {22, 30}, {40, 50}}},
      // a disabled region keeps its place
      {{{-230, -232}, {10, 15}}, 9, 16, {{-230, -232}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
    set(c.in);
    pwdremoveskipregion(c.from, c.to);
    EXPECT_EQ(list(), c.out);
  }
}

TEST(Pwdremoveskipregion, SplitOfAFullListChangesNothing) {
  Regions full;
  // Regions 10 to 11, 12 to 13 and so on, with a gap of one degree after each.
  for (int i = 0; i < MaxSkip; ++i) full.emplace_back(10.f + 2.f * static_cast<float>(i), 11.f + 2.f * static_cast<float>(i));
  set(full);
  consolecapturestart();
  // Inside the first region, so the split would need one place more than the list has. The removal
  // is refused as a whole and the region is not left half cut.
  pwdremoveskipregion(10.2f, 10.4f);
  EXPECT_NE(consolecapturestop().find("number of skip regions exceeds the limit"), std::string::npos);
  EXPECT_EQ(list(), full);
  // Cutting (no new piece) still works on a full list.
  pwdremoveskipregion(10.5f, 11.5f);
  EXPECT_EQ(pwdc.NSkip, MaxSkip);
  EXPECT_EQ(pwdc.SkipHigh(1), 10.5f);
}

TEST(Pwdremoveskipregion, SequencesMatchTheIntervalUnion) {
  std::ifstream f(std::string(VORN_TEST_DATA) + "/powder/intervals.txt");
  ASSERT_TRUE(f.good());
  std::string line, name;
  int cases = 0;
  while (std::getline(f, line)) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "case") {
      name = line;
      set({});
      continue;
    }
    // These lines change the list left by the line before, so the order of the file matters within
    // a case.
    if (op == "add" || op == "remove") {
      float a = 0.f, b = 0.f;
      in >> a >> b;
      if (op == "remove") {
        pwdremoveskipregion(a, b);
      } else {
        // Appended after the last region without a check of the limit, then put in order at once,
        // before the next operation or comparison.
        ++pwdc.NSkip;
        pwdc.SkipLow(pwdc.NSkip) = a;
        pwdc.SkipHigh(pwdc.NSkip) = b;
        pwdorderskipregions();
      }
      continue;
    }
    // Any other line is a result. Its first word is already consumed, and the pairs after it are
    // the expected regions; no pairs means an empty list.
    Regions expected;
    float a = 0.f, b = 0.f;
    while (in >> a >> b) expected.emplace_back(a, b);
    EXPECT_EQ(list(), expected) << name;
    ++cases;
  }
  // Guards against a data file that is cut short, with which the loop would compare too little and
  // still pass.
  EXPECT_EQ(cases, 40);
}

}  // namespace
