// The keyword reader of the command blocks, on refine blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdblock_scratch.h"
#include "files/commands/nacticommon.h"
#include "files/m50_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/files/fileunits.h"
#include "platform/messages/messages.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"

using namespace vorn;
using cmdtest::Command;

namespace {

// Slot numbers in the refine table. Print and Cycles are integers, read through .i; Badref and
// Damp are reals, read through .r; Restric and Keep are list commands, which the reader returns
// one at a time.
constexpr int Print = 1, Cycles = 3, Badref = 41, Damp = 47, Restric = 101, Keep = 109;

class NactiCommon : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    cmdtest::loadrefine();
  }
  // Reads the block lines (after the title) from unit 50.
  std::vector<Command> read(const std::string& lines) {
    // A test may read several blocks, so the unit is freed first. The error flag and the collected
    // messages are cleared as well, so that later checks see only what this read produced. The
    // keyword table is not reset here: a test that needs the defaults again calls loadrefine
    // itself.
    unitclose(50);
    m50test::writebytes("block.txt", lines);
    EXPECT_EQ(unitopen(50, "block.txt", UnitForm::Formatted, "old"), UnitOk);
    units.ErrFlag = 0;
    messages();
    return cmdtest::readblock(50);
  }
};

TEST_F(NactiCommon, KeywordValues) {
  const auto got = read("print 1 cycles 10\n  badref 5 damp .5 ! remark cycles 3\nend\n");
  // Keywords with a value go straight into the table and are not returned, so the list stays
  // empty. The "cycles 3" behind the exclamation mark is a remark: the value stays 10 and the
  // count 1.
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(nactic.KeyValue(Print).i, 1);
  EXPECT_EQ(nactic.KeyValue(Cycles).i, 10);
  EXPECT_FLOAT_EQ(nactic.KeyValue(Badref).r, 5.0f);
  EXPECT_FLOAT_EQ(nactic.KeyValue(Damp).r, 0.5f);
  EXPECT_EQ(nactic.KeyCount(Cycles), 1);
  EXPECT_EQ(messages(), "");
}

TEST_F(NactiCommon, ListCommandsAndTheirContinuations) {
  struct Case {
    const char* name;
    const char* lines;
    const char* command;
  };
  // A sign at the end of a line makes the next one a continuation even without an ampersand. Where
  // two signs meet they merge into one, as in a product: equal signs give plus, unlike signs give
  // minus. After an ampersand the text is joined as it stands, so "& b" brings its blank along and
  // "&c" does not.
  const Case cases[] = {
      {"whole line", "restric  Fe1 xyz\n", "restric  Fe1 xyz"},
      {"minus then minus", "restric a-\n-b\n", "restric a+b"},
      {"plus then plus", "restric a+\n+b\n", "restric a+b"},
      {"plus then minus", "restric a+\n   -b\n", "restric a-b"},
      {"minus then plus", "restric a-\n+b\n", "restric a-b"},
      {"ampersand without a blank", "restric a\n& b\n&c\n", "restric a bc"},
      {"blank line passed over", "restric a+\n\n b\n", "restric a+b"},
      {"remark of a continuation", "restric a\n& b ! why\n", "restric a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmdtest::loadrefine();
    // The end of a command shows only in the line that follows it. The added "cycles 4" proves
    // that this line is not lost.
    const auto got = read(std::string(c.lines) + "cycles 4\nend\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].slot, Restric);
    EXPECT_EQ(got[0].text, c.command);
    EXPECT_FALSE(got[0].disabled);
    // The line after the command is read by the next call.
    EXPECT_EQ(nactic.KeyValue(Cycles).i, 4);
  }
}

TEST_F(NactiCommon, CommandsAreCutAt256Characters) {
  // The command is 8 + 70 characters plus four continuations of 70, 358 in all. The part above 256
  // is dropped, but its lines still belong to the command and are not returned as further ones.
  std::string lines = "restric " + std::string(70, 'a') + "\n";
  for (int i = 0; i < 4; ++i) lines += "&" + std::string(70, 'b') + "\n";
  const auto got = read(lines + "end\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text.size(), 256u);
  EXPECT_EQ(got[0].text, ("restric " + std::string(70, 'a') + std::string(280, 'b')).substr(0, 256));
}

TEST_F(NactiCommon, DisabledLines) {
  const std::string block =
      "! restric a b\n&  c\n!keep x\nrestric d\n!cycles 7\nprint 2\nend\n";
  auto got = read(block);
  ASSERT_EQ(got.size(), 3u);
  // The exclamation mark is removed but the blank after it stays, and the continuation adds its
  // own two blanks.
  EXPECT_EQ(got[0].text, " restric a b  c");
  EXPECT_TRUE(got[0].disabled);
  EXPECT_EQ(got[1].slot, Keep);
  EXPECT_TRUE(got[1].disabled);
  EXPECT_EQ(got[2].text, "restric d");
  EXPECT_FALSE(got[2].disabled);
  // With SkipDisabled off, a disabled keyword line still sets its value.
  EXPECT_EQ(nactic.KeyValue(Cycles).i, 7);

  // Loading again brings Cycles back from 7 to its default, so the value below shows whether the
  // disabled line was read. The continuation "&  c" has to be skipped together with the disabled
  // command it belongs to.
  cmdtest::loadrefine();
  nactic.SkipDisabled = true;
  got = read(block);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "restric d");
  EXPECT_EQ(nactic.KeyValue(Cycles).i, 10);  // the default: the line was skipped
  EXPECT_EQ(nactic.KeyValue(Print).i, 2);
  EXPECT_EQ(messages(), "");
}

TEST_F(NactiCommon, Warnings) {
  struct Case {
    const char* name;
    const char* lines;
    const char* message;
  };
  const Case cases[] = {
      {"duplicate", "cycles 5 print 1\ncycles 6 print 3\nend\n",
       "duplicate occurrence of \"cycles\""},
      {"unknown", "cycle 20 cycles 5\nend\n", "unknown keyword : cycle"},
      {"bad integer", "cycles 5.5 print 1\nend\n", "\"cycles\" will be skipped because of syntactic error"},
      {"end of file", "cycles 5\n", "EOF reached during reading of keywords"},
      {"missing value", "print 1 cycles\nend\n", "\"cycles\" will be skipped because of syntactic error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmdtest::loadrefine();
    const auto got = read(c.lines);
    EXPECT_TRUE(got.empty());
    const std::string m = messages();
    EXPECT_NE(m.find(c.message), std::string::npos) << m;
    if (std::string(c.name) == "duplicate") {
      EXPECT_NE(m.find("duplicate occurrence of \"print\""), std::string::npos) << m;
      EXPECT_NE(m.find("remember that the first occurrence will be accepted"), std::string::npos);
    }
    // The defaults are -2 for Print and 10 for Cycles. A duplicate keeps the first values, 1 and
    // 5. An unknown keyword is passed over with its number, so "cycle 20 cycles 5" still gives 5.
    // A bad or missing value leaves Cycles at 10 but does not disturb print on the same line. At
    // the end of the file the values read so far remain.
    const std::string name = c.name;
    EXPECT_EQ(nactic.KeyValue(Print).i, name == "duplicate" || name == "bad integer" || name == "missing value" ? 1 : -2);
    EXPECT_EQ(nactic.KeyValue(Cycles).i, name == "duplicate" || name == "end of file" || name == "unknown" ? 5 : 10);
  }
  cmdtest::loadrefine();
  read("cycles 5\ncycles 6\nend\n");
  EXPECT_EQ(nactic.KeyValue(Cycles).i, 5);
}

TEST_F(NactiCommon, BreakingOffAtAWarningReturnsAtOnce) {
  // The message box of a warning with the handling choice: the user breaks off.
  messagehooks.box = [](float, float, std::string_view, std::string_view, int kind) {
    if (kind == 4) units.ErrFlag = 1;
  };
  // The graphics flag and the message hook are global, so both are put back right after the read,
  // before any check.
  const bool graphics = baskeys.GraphicsOn;
  baskeys.GraphicsOn = true;
  const auto got = read("bad 1 cycles 5\nend\n");
  baskeys.GraphicsOn = graphics;
  resetmessagehooks();
  EXPECT_TRUE(got.empty());
  // The unknown word comes first on the line, so an untouched Cycles shows that the rest of the
  // line was not read after the break.
  EXPECT_EQ(nactic.KeyValue(Cycles).i, 10);
  EXPECT_EQ(units.ErrFlag, 1);
}

TEST_F(NactiCommon, ListingEcho) {
  unitclose(60);
  ASSERT_EQ(unitopen(60, "s.ref", UnitForm::Formatted, "replace"), UnitOk);
  units.ListingActive = 1;
  units.ListingLines = 10;  // inside a page: no header now
  read("* comment\n  cycles 3   \nend\n");
  // A second block gets its own heading in the listing. In the echo leading blanks are kept and
  // trailing ones cut, as "  cycles 3" shows.
  read("print 1\nend\n");
  units.ListingActive = 0;
  unitclose(60);
  const std::string listing = m50test::readbytes("s.ref");
  EXPECT_NE(listing.find("The following lines were read as a control data :\n=>* comment<=\n=>  cycles 3<=\n=>end<=\n"
                         "The following lines were read as a control data :\n=>print 1<=\n"),
            std::string::npos)
      << listing;
}

}  // namespace
