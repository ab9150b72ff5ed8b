// Reflow of information texts and the drawing of one page of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/strings/fieldtext.h"
#include "platform/strings/fixedstrings.h"
#include "toolkit/draw/feformatinfo.h"
#include "toolkit/draw/festranka.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;

namespace {

std::vector<std::string> field(std::vector<std::string> texts, std::size_t count = 15) {
  texts.resize(count);
  for (std::string& t : texts) t = tofield(t, 60);
  return texts;
}

// Words of "w<i>" of 3 to 4 characters until the line has LEN characters.
std::string words(int len, int& next) {
  // NEXT runs on from call to call, so neighbouring lines hold different words and a change of
  // order shows. The cut may shorten the last word: 10 characters from 10 on give "w10 w11 w1".
  std::string s;
  while (static_cast<int>(s.size()) < len) {
    if (!s.empty()) s += ' ';
    s += "w" + std::to_string(next++ % 100);
  }
  return s.substr(0, len);
}

// One blank between lines and no trailing blanks, so two texts compare equal when their words
// agree, wherever the lines break.
std::string joined(const std::vector<std::string>& lines, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += usedpart(lines[i]);
  }
  return s;
}

TEST(Feformatinfo, MeanWidthPoursTheWordsInOrder) {
  int next = 10;
  std::vector<std::string> lines = field({words(10, next), words(20, next), words(30, next)});
  const std::string before = joined(lines, 3);
  int n = 3;
  // Width 0 asks for the width to be taken from the text; n goes in as the old number of lines and
  // comes back as the new one.
  feformatinfo(lines.data(), n, 0, 15);
  // The mean used length is 20, so the width is 21.
  ASSERT_GE(n, 3);
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(idel(lines[i]), 21) << lines[i];
    EXPECT_EQ(lines[i].size(), 60u);
    // A line stops only where the next word would not fit.
    if (i + 1 < n) {
      // The first word of the following line, with the blank before it, must overrun the width;
      // this catches lines broken too early, which the limit above would let pass.
      std::string first;
      int k = 0;
      kus(lines[i + 1], k, first);
      EXPECT_GT(idel(lines[i]) + 1 + static_cast<int>(first.size()), 21) << lines[i];
    }
  }
  EXPECT_EQ(joined(lines, n), before);
}

TEST(Feformatinfo, EndMarkerLimitsAndEdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    int n, width, nmax;
    std::vector<std::string> want;  // lines 1..new n
  };
  const Case cases[] = {
      {"marker ends the text and comes back",
       {"one two", "three", "four", "@", "not used"}, 5, 10, 15,
       {"one two", "three four", "@"}},
      {"no room for the marker", {"aa bb", "@"}, 2, 2, 2, {"aa", "bb"}},
      {"nmax drops the rest", {"aa bb cc dd"}, 1, 5, 2, {"aa bb", "cc dd"}},
      {"nmax 2 of three lines", {"aaaa bbbb cccc"}, 1, 4, 2, {"aaaa", "bbbb"}},
      {"a long word stands alone", {"ab verylongword cd"}, 1, 5, 15, {"ab", "verylongword", "cd"}},
      {"blank lines only join by a blank", {"ab", "", "cd"}, 3, 8, 15, {"ab cd"}},
      {"all blank keeps the lines", {"", "", "@", "x"}, 4, 0, 15, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = field(c.in);
    int n = c.n;
    feformatinfo(lines.data(), n, c.width, c.nmax);
    // Stops here on a wrong count, since the loop below indexes want up to n.
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    for (int i = 0; i < n; ++i) EXPECT_EQ(usedpart(lines[i]), c.want[i]) << i;
  }
}

TEST(Feformatinfo, WorkTextHoldsAtMost4000Characters) {
  std::vector<std::string> lines(60, std::string(75, ' '));
  // Neighbouring lines use different letters, so a line lost or shifted shows in the checks below.
  for (int i = 0; i < 60; ++i) lines[i] = tofield(std::string(70, 'a' + i % 26), 75);
  int n = 60;
  // Each line is one word of 70; 4000 characters hold 56 lines, the 57th's blank and 24 of its characters.
  feformatinfo(lines.data(), n, 70, 60);
  ASSERT_EQ(n, 57);
  EXPECT_EQ(usedpart(lines[55]), std::string(70, 'a' + 55 % 26));
  EXPECT_EQ(usedpart(lines[56]), std::string(24, 'a' + 56 % 26));
}

class Festranka : public toolkittest::ToolkitTest {};

TEST_F(Festranka, DrawsTheLinesDownwardsAndNothingForAnEmptyRange) {
  openexact();
  const std::vector<std::string> lines = field({"first", "second", "third"}, 3);
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  festranka(lines.data(), 3, 2, 20.f, 50.f, 10.f, colors.ColorRed);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
  festranka(lines.data(), 2, 3, 20.f, 50.f, 10.f, colors.ColorRed);
  // Looks along one pixel row for a single pure red pixel. With a step of 10 the two lines lie at
  // y 50 and 40, so ink at 30 would mean a third line was drawn.
  auto inked = [](float y) {
    for (float x = 20.f; x < 30.f; x += .1f)
      if (toolkittest::at(x, y) == toolkittest::rgb(colors.ColorRed)) return true;
    return false;
  };
  EXPECT_TRUE(inked(50.f));
  EXPECT_TRUE(inked(40.f));
  EXPECT_FALSE(inked(30.f));
}

}  // namespace
