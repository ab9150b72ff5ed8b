// The "fourier" block: reading into the keyword values, limits and central point, and writing.
#include <gtest/gtest.h>

#include <string>

#include "files/commands/keywordtables.h"
#include "fourier/fourcommands.h"
#include "fourier_scratch.h"

using namespace vorn;
using namespace fourtest;

namespace {

// Builds on the scratch structure: read() takes a block through the parser into the global keyword
// and limit values, and blocklines() looks at the stored block itself, so reading and writing can
// be checked apart.
class FourCommands : public FourierTest {
 protected:
  // The block must not carry its own title, as one is put in front here. The defaults go in before
  // nactifourier(), which then overwrites just what the block names.
  void read(const std::string& basic, const std::string& block) {
    use(basic, m40, "", "title line\n" + block);
    ASSERT_EQ(units.ErrFlag, 0) << messages();
    defaultfourier();
    // All six axes are marked before parsing, so an axis without a limits line can still be told
    // from one that has limits.
    for (int i = 1; i <= 6; ++i) limits.LimFirst(i) = NotGiven;
    nactifourier();
  }
  // The lines of the block in .l51, from the one after the title to "end".
  std::vector<std::string> blocklines() {
    // In "fourier\ntitle line\ncutting 2\nend\n" the keyword line ends at 7 and the title at 18,
    // so the first command starts at 19. Without a block the result is empty.
    const std::string text = readbytes("s.l51");
    std::vector<std::string> out;
    std::size_t p = text.find("fourier\n");
    if (p == std::string::npos) return out;
    p = text.find('\n', text.find('\n', p) + 1) + 1;
    while (p < text.size()) {
      const std::size_t e = text.find('\n', p);
      out.push_back(text.substr(p, e - p));
      if (out.back() == "end" || e == std::string::npos) break;
      p = e + 1;
    }
    return out;
  }
};

TEST_F(FourCommands, EmptyBlockGivesTheDefaults) {
  read(basic3, "");
  // Numbers 1 to 20 are compared as integers and 21 to 40 as reals, each range with its own table
  // of defaults.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(fourint(i), cmdfour.IntDefault(i)) << i;
  for (int i = 21; i <= 40; ++i) EXPECT_EQ(fourreal(i), cmdfour.RealDefault(i)) << i;
  EXPECT_EQ(fourint(FourMaptype), 4);
  EXPECT_EQ(fourreal(FourStep), 0.25f);
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "[nic]");
  int kind = 0;
  makeits(kind);
  EXPECT_EQ(kind, 1);
}

TEST_F(FourCommands, KeywordsAndListLines) {
  read(basic3,
       "maptype 6 calc 0 step 0.3\nxlim 0 0.5 0\nylim 0.1 0.9 0.05\nscope 1 2 3\nscope 4 5 6\n"
       "center o1\nrefm80 ref.m80\n");
  EXPECT_EQ(fourint(FourMaptype), 6);
  EXPECT_EQ(fourint(FourCalc), 0);
  EXPECT_FLOAT_EQ(fourreal(FourStep), 0.3f);
  // A step of 0 becomes 1.
  EXPECT_EQ(limits.LimFirst(1), 0.f);
  EXPECT_EQ(limits.LimLast(1), 0.5f);
  EXPECT_EQ(limits.LimStep(1), 1.f);
  EXPECT_FLOAT_EQ(limits.LimStep(2), 0.05f);
  EXPECT_LT(limits.LimFirst(3), -330.f);
  // The first scope counts.
  EXPECT_EQ(points.CenterScope(1), 1.f);
  EXPECT_EQ(points.CenterScope(3), 3.f);
  // The atom name comes back in capitals although the block has "o1"; the file name below keeps
  // its small letters.
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "O1");
  EXPECT_EQ(std::string(usedpart(klicef.RefM80File)), "ref.m80");
  int kind = 0;
  // The block gives both axis limits and a center, and the center decides the scope type.
  makeits(kind);
  EXPECT_EQ(kind, 3);
}

TEST_F(FourCommands, CentralNumbersAndTheEditorsText) {
  read(basic3, "center 0.5 0.25 0\n");
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "[neco]");
  EXPECT_EQ(points.CenterXYZ(2), 0.25f);
  int kind = 0;
  // Parsing leaves the numbers in CenterXYZ with just a mark in the label. Opening for the editor
  // turns them back into text that can be edited.
  opencommandsfourier(kind);
  EXPECT_EQ(std::string(usedpart(points.CenterLabel)), "0.5 0.25 0");
  EXPECT_EQ(kind, 3);
}

TEST_F(FourCommands, XlimAndX1limNameTheFirstAxis) {
  read(basic4, "x1lim 0.2 0.4 0.1\nx4lim 0 0.5 0.25\n");
  EXPECT_FLOAT_EQ(limits.LimFirst(1), 0.2f);
  EXPECT_FLOAT_EQ(limits.LimFirst(4), 0.f);
  EXPECT_FLOAT_EQ(limits.LimStep(4), 0.25f);
}

TEST_F(FourCommands, WritingTheLimitsByScopeType) {
  // The type found on reading and the type passed for writing may differ: xlim alone reads as 1,
  // but written as 2 it brings out all three axes.
  struct Case {
    const std::string* basic;
    const char* block;
    int scope;
    int writekind;  // the scope type the editor passes
    std::vector<std::string> lines;
  } cases[] = {
      // Scope 1 in four dimensions: no x1..x3 lines, x4 only when it is not 0 1 0.1.
      {&basic4, "maptype 5\n", 1, 1, {"maptype 5", "end"}},
      {&basic4, "x4lim 0 0.5 0.05\n", 1, 1, {"x4lim 0 0.5 0.05", "end"}},
      // Scope 2: every axis; limits not given are 0 1 0.1.
      {&basic3, "xlim 0 0.5 0.05\n", 1, 2, {"xlim 0 0.5 0.05", "ylim 0 1 0.1", "zlim 0 1 0.1", "end"}},
      {&basic3, "xlim 0 0.5 0.05\nylim 0 1 0.5\nzlim 0.25 0.75 0.25\n", 2, 2,
       {"xlim 0 0.5 0.05", "ylim 0 1 0.5", "zlim 0.25 0.75 0.25", "end"}},
      {&basic3, "center 0.5 0.5 0.5\nscope 1 1 2\n", 3, 3, {"center 0.5 0.5 0.5", "scope 1 1 2", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // Each case needs a new folder and reset blocks, or limits of the case before would show up in
    // the written lines.
    TearDown();
    SetUp();
    use(*c.basic, m40, "", std::string("title line\n") + c.block);
    int kind = 0;
    opencommandsfourier(kind);
    ASSERT_EQ(kind, c.scope);
    units.ErrFlag = 0;
    rewritecommandsfourier(1, c.writekind);
    EXPECT_EQ(blocklines(), c.lines) << readbytes("s.l51");
  }
}

}  // namespace
