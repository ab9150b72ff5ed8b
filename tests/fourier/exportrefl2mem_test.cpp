// The reflection block of the MEM input file from simulated .m80, .m91 and two-phase .m90
// files, against the lines made by hand formulas in tools/ref/memexport_ref.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/commands/keywordtables.h"
#include "memexport_scratch.h"
#include "platform/blocks/baskeys.h"
#include "crystal/model/metrics.h"
#include "refine/commands/nactirefine.h"

using namespace vorn;
using namespace memtest;

namespace {

// The block against its reference: the same words, numbers within single precision.
void expectblock(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Fatal on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    std::istringstream g(got[i]), w(want[i]);
    std::string a, b;
    while (w >> b) {
      ASSERT_TRUE(static_cast<bool>(g >> a)) << want[i];
      char* end = nullptr;
      // A word that strtod reads to its end is a number and gets a tolerance, relative above 1 and
      // absolute below: 250 may differ by 5e-4, 0.01 by 2e-6. Other words must be equal.
      const double x = std::strtod(b.c_str(), &end);
      if (*end != 0) EXPECT_EQ(a, b) << want[i];
      else EXPECT_NEAR(std::stod(a), x, 2.0e-6 * std::max(1.0, std::fabs(x))) << want[i];
    }
    EXPECT_FALSE(static_cast<bool>(g >> a)) << got[i];
    // Reading by words ignores the blanks between them, so the line length is compared as well to
    // catch a changed field width.
    EXPECT_EQ(got[i].size(), want[i].size()) << got[i];
  }
}

class MemRefl : public MemTest {
 protected:
  void SetUp() override {
    MemTest::SetUp();
    load("p21c.m50");
    mempresets(0);
  }
  std::vector<std::string> block() {
    std::vector<std::string> out;
    exportrefl2mem(out);
    return out;
  }
  void copy(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(datafile(from), to, std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(MemRefl, PhasedFromM80ObsAndCalc) {
  copy("refl.m80", "s.m80");
  // Source 1 takes the reflections from s.m80. Source 2 takes them from s.m91, or from s.m90 when
  // PowderData is 1.
  memexportcmn.MemReflSource = 1.f;
  struct Case {
    float kind;
    const char* expected;
  };
  for (const Case& c : {Case{1.f, "refl_m80.txt"}, Case{2.f, "refl_m80calc.txt"}}) {
    memexportcmn.MemReflKind = c.kind;
    SCOPED_TRACE(c.kind);
    expectblock(block(), lines(datafile(c.expected)));
  }
}

TEST_F(MemRefl, AnM80OfOneRecordGivesTheHeadAlone) {
  // A single record yields no reflection line, so "endf" follows directly on the three lines of
  // the head.
  fourtest::writebytes("s.m80", lines(datafile("refl.m80"))[0] + "\n");
  memexportcmn.MemReflSource = 1.f;
  const std::vector<std::string> head = lines(datafile("refl_m80.txt"));
  EXPECT_EQ(block(), (std::vector<std::string>{head[0], head[1], head[2], "endf"}));
}

TEST_F(MemRefl, UnphasedFromM91WithInstability) {
  copy("refl.m91", "s.m91");
  memexportcmn.MemReflSource = 2.f;
  cmdref.RealValue(RefUnstab) = 0.02f;
  expectblock(block(), lines(datafile("refl_m91.txt")));
}

TEST_F(MemRefl, PowderTakesTheRecordsOfTheCurrentPhase) {
  copy("refl2.m90", "s.m90");
  memexportcmn.MemReflSource = 2.f;
  cmdref.RealValue(RefUnstab) = 0.f;
  baskeys.PowderData = 1;
  metrics.KPhase = 2;
  // The block is made while phase 2 and the powder mode are set, and both globals are put back
  // before the comparison, so a mismatch cannot leave them changed.
  const std::vector<std::string> got = block();
  metrics.KPhase = 1;
  baskeys.PowderData = 0;
  expectblock(got, lines(datafile("refl_m90.txt")));
}

TEST_F(MemRefl, AMissingFileIsReportedAndTheRestIsWritten) {
  struct Case {
    float source;
    const char* message;
    // An empty string is found in any text, so for the second case this check holds whatever was
    // printed.
    const char* second;
  };
  for (const Case& c : {Case{1.f, "The file s.m80 doesn't exist.", "Run Refine to create the file."},
                        Case{2.f, "The file s.m91 doesn't exist.", ""}}) {
    memexportcmn.MemReflSource = c.source;
    memexportcmn.MemUseRefl = 1;
    const std::vector<std::string> out = write("m.TolMEM");
    const std::string shown = messages();
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.second), std::string::npos) << shown;
    // Fatal on an empty list, since back() below needs at least one line.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "");  // the empty line before the block, then nothing
    EXPECT_TRUE(has(out, "endsymmetry"));
    EXPECT_FALSE(has(out, "fbegin"));
  }
}

// A damaged record of the reflection file: the Error names the file and the record, and no
// MEM input file is written (a reader of it would take a cut block for the whole data).
TEST_F(MemRefl, ADamagedRecordIsAnErrorAndNothingIsWritten) {
  struct Case {
    const char* what;
    const char* fixture;
    const char* file;
    float source;
    bool powder;
    std::size_t column, width;  // the field damaged in the second record, from 0
    // A replacement is as wide as its field, so the columns after it keep their places. The NUL
    // case passes a length to std::string, because a plain literal would end at the first NUL.
    std::string value;          // "" cuts the file there
    const char* message;        // besides the file's name
  };
  const std::vector<Case> cases = {
      {"m91 letter", "refl.m91", "s.m91", 2.f, false, 12, 9, "     4x.0", "record 2"},
      {"m91 nan", "refl.m91", "s.m91", 2.f, false, 12, 9, "      nan", "record 2"},
      {"m91 NUL", "refl.m91", "s.m91", 2.f, false, 12, 9, std::string("    0\0.0", 9),
       "attempt to open unformatted file as formatted"},
      {"m90 inf", "refl2.m90", "s.m90", 2.f, true, 24, 9, "      inf", "record 2"},
      {"m90 letter", "refl2.m90", "s.m90", 2.f, true, 24, 9, "     6x.0", "record 2"},
      {"m90 cut before the phase", "refl2.m90", "s.m90", 2.f, true, 38, 0, "", "record 2: the phase is out of range"},
      {"m80 letter", "refl.m80", "s.m80", 1.f, false, 16, 12, " 2.05x00E+01", "record 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ls = lines(datafile(c.fixture));
    std::string text;
    for (std::size_t i = 0; i < ls.size(); ++i) {
      // Index 1 is the second record, the one the messages call "record 2". The cut leaves neither
      // a line end nor any later record; at column 38 the line stops ahead of the phase.
      if (i == 1 && c.value.empty()) {
        text += ls[i].substr(0, c.column);
        break;
      }
      if (i == 1) ls[i].replace(c.column, c.width, c.value);
      text += ls[i] + "\n";
    }
    fourtest::writebytes(c.file, text);
    memexportcmn.MemReflSource = c.source;
    memexportcmn.MemReflKind = 1.f;
    memexportcmn.MemUseRefl = 1;
    baskeys.PowderData = c.powder ? 1 : 0;
    memexportcmn.MemInputFile = tofield("m.TolMEM", MemTextLen);
    // Removed beforehand, so that finding the file at the end can only mean that this call wrote
    // it.
    std::filesystem::remove("m.TolMEM");
    // The case before leaves the flag set. Without this the check for a nonzero flag would pass
    // with no new error.
    units.ErrFlag = 0;
    writememfile();
    baskeys.PowderData = 0;
    const std::string shown = messages();
    EXPECT_NE(units.ErrFlag, 0);
    EXPECT_NE(shown.find(std::string("\"") + c.file + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_FALSE(std::filesystem::exists("m.TolMEM"));
    // The next case must meet its own damaged file and not one left from here.
    std::filesystem::remove(c.file);
  }
}

}  // namespace
