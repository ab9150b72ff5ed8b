/*
 * Runs the wildcard matcher eqwild against a hand-written table of edge cases, then against a
 * tab-separated reference file holding a text, a mask and a 0 or 1 verdict per line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/strings/fixedstrings.h"

using namespace vorn;

TEST(Eqwild, EdgeCases) {
  struct Case {
    const char* s;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"x", "?*", true},       {"", "*", true},          {"   ", "*", true},
      {"", "?", false},        {"a", "a*", true},        {"abc", "a?c", true},
      {"abbc", "a?c", false},  {"", "", true},           {"a", "", false},
      {"name.m40", "*.m40", true}, {"name.m40  ", "*.m40 ", true}, {"name.M40", "*.m40", false},
      {"aaxb", "*a?b*", true},  // a leftmost placement of "a" would miss this one
      {"abab", "*ab", true},   {"aba", "*ab", false},    {"ab", "??*", true},
      {"a", "??*", false},     {" a", "?a", true},       {" a", "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eqwild(c.s, c.mask), c.match) << c.s << " / " << c.mask;
}

// 20,000 random pairs over {a, b, *, ?} against Python's fnmatch.fnmatchcase.
TEST(Eqwild, AgreesWithFnmatch) {
  std::ifstream in(VORN_TEST_DATA "/ref/eqwild_fnmatch.txt");
  ASSERT_TRUE(in) << "missing reference table";
  std::string line;
  int n = 0, wrong = 0;
  while (std::getline(in, line)) {
    // Without a first tab t1 is npos, t1 + 1 wraps to 0 and the second search fails too, so the
    // check on t2 covers both tabs.
    const std::size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
    ASSERT_NE(t2, std::string::npos) << line;
    const std::string text = line.substr(0, t1), mask = line.substr(t1 + 1, t2 - t1 - 1);
    const bool expected = line[t2 + 1] == '1';
    // The count goes up for each mismatch, but messages stop after ten.
    if (eqwild(text, mask) != expected && ++wrong <= 10)
      ADD_FAILURE() << "'" << text << "' against '" << mask << "' should be " << expected;
    ++n;
  }
  // An empty or shortened table would otherwise pass with no mismatch.
  EXPECT_EQ(n, 20000);
  EXPECT_EQ(wrong, 0);
}
