// The powder profile file .m92: the format taken from the first line, the blocks of points and
// manual background, excluded points, damaged, empty and oversized files, and the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystal/const.h"
#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdm92.h"
#include "files/reflfiles/pwdp.h"
#include "files/m50_scratch.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

// Tests the reader pwdm92nacti and the writer pwdm92zapis on s.m92, plus two helpers that derive a
// format from a line and a parameter number from its group. Points pass through pwdp, manual
// background and excluded regions through pwdc, and the record format through formc.FormatM92,
// which the reader sets and the writer uses. Tests either give text to the reader and inspect
// these blocks, or fill the blocks and compare the written bytes.
class Pwdm92Test : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    resetpwdp();
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
  }
  // Reads s.m92 holding text; returns the messages.
  std::string readtext(const std::string& text) {
    writebytes("s.m92", text);
    messages();
    pwdm92nacti();
    return messages();
  }
  // Appends one point: the counter is raised first because the arrays count from 1. There is no
  // check against MaxPwdPoints.
  void point(float deg, float count, float su) {
    const int i = ++pwdp.NPnts;
    pwdp.DegPwd(i) = deg;
    pwdp.YoPwd(i) = count;
    pwdp.YsPwd(i) = su;
  }
};

TEST(Pwdm92format, WidthsIncludeTheBlanksInFront) {
  struct Case {
    const char* line;
    const char* format;
  };
  // A width runs from the end of the previous field to the end of this one. In the first line two
  // blanks and "10.0000" make 9, four blanks and "1234." make 9, four blanks and "35." make 7; the
  // decimals are the digits after the point.
  const std::vector<Case> cases = {
      {"  10.0000    1234.    35.", "(f9.4,f9.0,f7.0)"},
      {"  5.0000      100.     10.", "(f8.4,f10.0,f8.0)"},  // the writer's initial layout
      {"12.5 300 17.25", "(f4.1,f4.0,f6.2)"},               // a field without a point: 0 decimals
      {"\t10.00\t20\t4.5", ""},                             // a TAB neither starts nor ends a field
      {"10.00 20", ""},                                     // two fields only
      {"  title of the pattern", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(pwdm92format(c.line), c.format) << c.line;
}

TEST_F(Pwdm92Test, ReadsPointsBackgroundAndFormat) {
  // The first 999 ends the points and the second ends the background, so the last line is never
  // taken. Words, empty lines and a line starting with 0 are skipped, and the fourth number of the
  // third point is ignored.
  const std::string text =
      "  10.0000    1234.    35.\n"
      "some words of a comment\n"
      "\n"
      "  10.0200     1240.    35.2\n"
      "  10.0400      998.    31.6 5\n"
      "999.0000\n"
      "   0 ignored when the first number is at most 0\n"
      "  10.0000       50.\n"
      "  11.5\t60\n"
      "999.0000\n"
      "  12.0000      7.  3.\n";
  EXPECT_EQ(readtext(text), "");
  EXPECT_EQ(units.ErrFlag, 0);
  // The first line alone decides the format, although later lines carry more decimals.
  EXPECT_EQ(formc.FormatM92, "(f9.4,f9.0,f7.0)");
  ASSERT_EQ(pwdp.NPnts, 3);
  EXPECT_FLOAT_EQ(pwdp.DegPwd(2), 10.02f);
  EXPECT_FLOAT_EQ(pwdp.YoPwd(2), 1240.f);
  EXPECT_FLOAT_EQ(pwdp.YsPwd(3), 31.6f);
  ASSERT_EQ(pwdc.NManBckg, 2);
  EXPECT_FLOAT_EQ(pwdc.ManBckgX(2), 11.5f);
  EXPECT_FLOAT_EQ(pwdc.ManBckgY(2), 60.f);
}

TEST_F(Pwdm92Test, PointsInEnabledRegionsAreNegatedLimitsIncluded) {
  pwdc.NSkip = 2;
  // A disabled region holds each limit x as -(x + 200), so -230 stands for 30. The point at 31
  // lies inside it and must therefore keep its positive count.
  pwdc.SkipLow(1) = -230.f;  // disabled (30, 32)
  pwdc.SkipHigh(1) = -232.f;
  pwdc.SkipLow(2) = 10.02f;
  pwdc.SkipHigh(2) = 10.06f;
  std::string text;
  for (float x : {10.f, 10.02f, 10.04f, 10.06f, 10.08f, 31.f}) {
    std::string line;
    recwrite("(f8.4,f10.0,f8.0)", {x, 100.f, 10.f}, line);
    text += line + "\n";
  }
  readtext(text + "999.0000\n");
  ASSERT_EQ(pwdp.NPnts, 6);
  // Excluded points stay in the store; only the sign of the count marks them. The limits 10.02 and
  // 10.06 are themselves excluded, which needs the text to read back as the same float as the
  // literal.
  const float expected[] = {100.f, -100.f, -100.f, -100.f, 100.f, 100.f};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pwdp.YoPwd(i), expected[i - 1]) << i;
}

TEST_F(Pwdm92Test, DamagedLinesAreReadingErrorsWithTheRecord) {
  struct Case {
    const char* text;
    int points;  // read before the error
    const char* record;
  };
  const std::vector<Case> cases = {
      {"10.0 100. 10.\n10.02 101.\n", 1, "10.02 101."},  // no s.u.: not a point with 0
      {"10.0 100. 10.\n10.02 1x1. 10.\n", 1, "10.02 1x1. 10."},
      {"10.0 100. 10.\n999.\n10.5 abc\n", 1, "10.5 abc"},
  };
  // Points accepted before the damaged line remain. In the last case the error falls in the
  // background block, after the separator, and the one point is still there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string shown = readtext(c.text);
    EXPECT_EQ(units.ErrFlag, 1);
    EXPECT_NE(shown.find("READING ERROR"), std::string::npos) << shown;
    EXPECT_NE(shown.find("s.m92"), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.record), std::string::npos) << shown;
    EXPECT_EQ(pwdp.NPnts, c.points);
  }
}

TEST_F(Pwdm92Test, EmptyOrMissingFileLeavesTheStore) {
  // Seeds the store so that a reader clearing it too early would be noticed. An empty file is no
  // error, a missing one sets the flag, and both leave the seeded point alone.
  point(5.f, 10.f, 1.f);
  pwdc.NManBckg = 1;
  const std::string before = formc.FormatM92;
  EXPECT_EQ(readtext(""), "");
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(pwdp.NPnts, 1);
  EXPECT_EQ(pwdc.NManBckg, 1);
  EXPECT_EQ(formc.FormatM92, before);
  std::filesystem::remove("s.m92");
  // Called directly, because readtext would create the file again.
  pwdm92nacti();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(pwdp.NPnts, 1);
}

TEST_F(Pwdm92Test, LimitsOfPointsAndBackground) {
  std::string text;
  text.reserve(30 * (MaxPwdPoints + 1));
  // One line more than fits: the reader must stop with the array exactly full. The background is
  // tested the same way below, after a single point and the separator.
  for (int i = 1; i <= MaxPwdPoints + 1; ++i) text += "10.0 5. 1.\n";
  EXPECT_NE(readtext(text).find("the number of points exceeds the limit"), std::string::npos);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(pwdp.NPnts, MaxPwdPoints);

  text = "10.0 5. 1.\n999.\n";
  for (int i = 1; i <= MaxManBckg + 1; ++i) text += "10.0 5.\n";
  EXPECT_NE(readtext(text).find("the number of manual background points exceeds the limit"), std::string::npos);
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_EQ(pwdc.NManBckg, MaxManBckg);
}

TEST_F(Pwdm92Test, WriterLayoutAndSecondWriteIsIdentical) {
  point(5.f, 100.f, 10.f);
  point(5.02f, 12345.f, 111.1f);
  pwdm92zapis();
  EXPECT_EQ(units.ErrFlag, 0);
  // No background: one separator under the first descriptor.
  EXPECT_EQ(readbytes("s.m92"), "  5.0000      100.     10.\n  5.0200    12345.    111.\n999.0000\n");
  // With background present a second separator closes the file; without it the points are followed
  // by just one.
  pwdc.NManBckg = 2;
  pwdc.ManBckgX(1) = 5.f;
  pwdc.ManBckgY(1) = 80.f;
  pwdc.ManBckgX(2) = 6.5f;
  pwdc.ManBckgY(2) = 70.f;
  // Blanks inside a descriptor and a repeat count are accepted: "2f 7.0" serves both the count and
  // its s.u. The separator takes the first descriptor, giving " 999.00".
  formc.FormatM92 = "(f 7.2,2f 7.0)";
  pwdm92zapis();
  const std::string first = readbytes("s.m92");
  EXPECT_EQ(first, "   5.00   100.    10.\n   5.02 12345.   111.\n 999.00\n   5.00    80.\n   6.50    70.\n 999.00\n");
  // Clears the store and sets another format, so the final write can match only if the reader
  // restored points, background and format from the file.
  resetpwdp();
  pwdc.NManBckg = 0;
  formc.FormatM92 = "(f8.4,f10.0,f8.0,i4)";
  EXPECT_EQ(readtext(first), "");
  EXPECT_EQ(formc.FormatM92, "(f7.2,f7.0,f7.0)");
  EXPECT_EQ(pwdp.NPnts, 2);
  EXPECT_EQ(pwdc.NManBckg, 2);
  pwdm92zapis();
  EXPECT_EQ(readbytes("s.m92"), first);
}

TEST_F(Pwdm92Test, WriterThatCannotWriteSetsTheFlag) {
  point(5.f, 100.f, 10.f);
  writebytes("s.m92", "old\n");
  // The directory does not exist, so the file cannot be opened. The padding keeps the name at 80
  // characters: 9 used and 71 blanks.
  file.StructureName = "missing/s" + std::string(71, ' ');
  file.StructureNameLen = 9;
  messages();
  pwdm92zapis();
  EXPECT_EQ(units.ErrFlag, 1);
  EXPECT_NE(messages().find("missing/s.m92"), std::string::npos);
  EXPECT_EQ(readbytes("s.m92"), "old\n");
}

TEST(Pwdparameterkey, GroupsPhasesAndAllPhaseGroups) {
  resetpwdc();
  struct Case {
    int start, item, phase, key;
  };
  const std::vector<Case> cases = {
      {pwdc.IShiftPwd, 1, 1, 26501}, {pwdc.IBackgPwd, 36, 3, 26539}, {pwdc.IRoughPwd, 2, 5, 26541},
      {pwdc.ICellPwd, 1, 1, 26542},  {pwdc.ICellPwd, 6, 2, 26647},   {pwdc.IQuPwd, 9, 1, 26556},
      {pwdc.IGaussPwd, 3, 1, 26559}, {pwdc.ILorentzPwd, 5, 4, 26865}, {pwdc.IStrainPwd, 15, 1, 26580},
      {pwdc.IAsymPwd, 12, 5, 26992}, {pwdc.IPrefPwd, 2, 5, 26994},
  };
  // Shift, background and roughness numbers ignore the phase: roughness item 2 is 26541 even for
  // phase 5. From the cell group on, each further phase adds 100: cell item 6 is 26547 in phase 1
  // and 26647 in phase 2.
  for (const Case& c : cases) EXPECT_EQ(pwdparameterkey(c.start, c.item, c.phase), c.key) << c.start << " " << c.item;
}

}  // namespace
