// Manual background points from a file into .m92: the dialog on the scripted source, the
// counts kept as measured, the limit of 500 points, unreadable and missing files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "files/reflfiles/pwdc.h"
#include "files/reflfiles/pwdp.h"
#include "platform/blocks/file.h"
#include "platform/strings/fieldtext.h"
#include "platform/files/fileunits.h"
#include "platform/files/openfile.h"
#include "platform/files/unitnumbers.h"
#include "powder/pwdimportmanbackg.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Binary mode leaves line ends untouched, so the comparisons below are byte for byte. A file that
// cannot be opened gives an empty string.
std::string readall(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
// The temporary stream closes at the end of the statement, so the whole text is written before the
// import opens the file.
void writeall(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Five points, the third inside the excluded region, and two old manual points.
const std::string Points = "  10.000     200.0   14.14\n  10.500    -185.0   13.60\n  11.000     170.0   13.04\n"
                           "  11.500     155.0   12.45\n  12.000     141.0   11.87\n";
// The measured points, a 999 line, the old manual background points and a closing 999 line.
const std::string Profile = Points + "     999\n  10.000     150.0\n  12.000     120.0\n     999\n";

class ImportBackground : public DialogTest {
 protected:
  ImportBackground() : DialogTest(1400) {}
  void SetUp() override {
    DialogTest::SetUp();
    file.StructureName = tofield("s", 80);
    file.StructureNameLen = 1;
    resetpwdp();
    resetpwdc();
    // The region from 10.8 to 11.2 covers the point at 11.000, so a rewrite that dropped excluded
    // points would lose a line of Points.
    pwdc.NSkip = 1;
    pwdc.SkipLow(1) = 10.8f;
    pwdc.SkipHigh(1) = 11.2f;
    writeall("s.m92", Profile);
  }
  // Dialogs live in the global quest block; one left open by a failed test would still be there
  // for the next test.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

// The leading counter of each line is not part of the point: "1 10.000 190.000" becomes 10.000 and
// 190.0. The old values 150 and 120 disappear, and 160.250, halfway between two one-decimal
// values, is written as 160.2.
TEST_F(ImportBackground, GsasPointsReplaceTheManualBackground) {
  writeall("s.gbg", "   1     10.000    190.000\n\n   2     11.000    175.500\n   3     12.000    160.250\n");
  key(KeyEnter);
  pwdimportmanbackg();
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(units.ErrFlag, 0) << console();
  // The counts as measured, the excluded and the negative one too; the new points after them.
  EXPECT_EQ(readall("s.m92"),
            Points + " 999.000\n  10.000     190.0\n  11.000     175.5\n  12.000     160.2\n 999.000\n");
  EXPECT_EQ(pwdc.NManBckg, 3);
}

TEST_F(ImportBackground, FilesThatLeaveTheProfileAsItWas) {
  struct Case {
    const char* what;
    std::string gbg;  // "" no file
    const char* shown;
    // -1 leaves the count unchecked. Points read before the error stay counted, hence 1 after a
    // bad second line.
    int npoints;       // manual points left in memory
  };
  std::string many;
  // One point more than the limit, at 10.01 to 15.01 degrees.
  for (int i = 1; i <= 501; ++i) many += std::to_string(i) + " " + std::to_string(10.f + 0.01f * i) + " 100\n";
  const Case cases[] = {
      {"missing", "", "the file \"s.gbg\" doesn't exist", -1},
      {"one number", "1 10.0 190.0\n2 11.0\n", "READING ERROR", 1},
      {"a word", "1 10.0 190.0\n2 11.0 abc\n", "READING ERROR", 1},
      {"501 points", many, "the number of manual background points exceeds the limit", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeall("s.m92", Profile);
    // An empty gbg writes nothing, so a file from an earlier case has to be removed first.
    std::remove("s.gbg");
    if (!c.gbg.empty()) writeall("s.gbg", c.gbg);
    console();
    key(KeyEnter);
    pwdimportmanbackg();
    const std::string shown = console();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(readall("s.m92"), Profile);
    if (c.npoints >= 0) {
      EXPECT_EQ(pwdc.NManBckg, c.npoints);
    }
    EXPECT_EQ(quest.QuestLast, 0);
  }
}

// The background file is readable here, so only Esc can be what keeps the profile unchanged.
TEST_F(ImportBackground, EscChangesNothing) {
  writeall("s.gbg", "1 10.0 190.0\n");
  key(KeyEsc);
  pwdimportmanbackg();
  EXPECT_EQ(readall("s.m92"), Profile);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(ImportBackground, FreeFormatReader) {
  // No first word; blank lines are skipped; a line needs both numbers.
  struct Case {
    const char* text;
    ManBckgRead result;
    // Points counted afterwards; x2 and y2 are compared only when this is 2.
    int n;
    float x2, y2;
  };
  const Case cases[] = {
      {"10.0 190.0\n\n  11.5   175.25\n", ManBckgRead::Done, 2, 11.5f, 175.25f},
      {"10.0 190.0\n11.5 1.7e2 extra\n", ManBckgRead::Done, 2, 11.5f, 170.f},
      {"10.0 190.0\n11.5\n", ManBckgRead::Failed, 1, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    writeall("b.dat", c.text);
    // Starts the count at zero, so that the number checked below comes from this text alone.
    pwdc.NManBckg = 0;
    const int unit = nextlogicnumber();
    openfile(unit, "b.dat", "formatted", "old");
    console();
    EXPECT_EQ(pwdreadmanbackg(unit, false, false), c.result);
    closeifopened(unit);
    EXPECT_EQ(pwdc.NManBckg, c.n);
    if (c.n == 2) {
      EXPECT_FLOAT_EQ(pwdc.ManBckgX(2), c.x2);
      EXPECT_FLOAT_EQ(pwdc.ManBckgY(2), c.y2);
    }
  }
}

}  // namespace
