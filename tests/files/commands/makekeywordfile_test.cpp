// Keyword files of list commands: made from a block of .l51, merged back as block lines,
// recounted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdblock_scratch.h"
#include "files/commands/makekeywordfile.h"
#include "files/commands/nacticommon.h"
#include "files/commands/writekeys.h"
#include "files/m50_scratch.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/nactic.h"
#include "platform/blocks/units.h"

using namespace vorn;
using m50test::readbytes;
using m50test::writebytes;

namespace {

constexpr int Restric = 101;

// Splits at newlines without adding an empty last line: "a\nb\n" gives two entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find('\n', p);
    out.push_back(text.substr(p, e - p));
    // Without this break npos + 1 would wrap to 0 and the loop would start again from the
    // beginning of the text.
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return out;
}

class KeywordFile : public m50test::M50Test {
 protected:
  void SetUp() override {
    M50Test::SetUp();
    cmdtest::loadrefine();
    // The name is blank-padded to 80 characters and its used length is 1, which is why the tests
    // work with s.l51 and s_restric.tmp.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
  }
  // The lines mergefiletom50 writes for one command.
  std::vector<std::string> merged(const std::string& command) {
    writebytes("s_restric.tmp", command + "\n");
    // mergefiletom50 is given only the keyword, so the output unit has to be open before the call.
    // It is closed again before copy.txt is read back.
    EXPECT_EQ(unitopen(CommandCopyUnit, "copy.txt", UnitForm::Formatted, "replace"), UnitOk);
    mergefiletom50("restric");
    unitclose(CommandCopyUnit);
    return lines(readbytes("copy.txt"));
  }
};

TEST_F(KeywordFile, CommandsCommentsAndCounts) {
  // Only the restric commands of the refine block and the comments directly belonging to them come
  // out. The remark after "a b" is cut, "*" becomes "#", "!restric c" with "&d" becomes "!restric
  // cd", and "e+" draws in the next line without an ampersand. The equation, the trailing comment
  // and the restric after "end" are left out. That leaves two enabled commands and one disabled.
  writebytes("s.l51", std::string(79, '*') +
                          "\nrefine\nThe title\ncycles 5\n# before the section\n##Begin of RESTRIC list\n"
                          "# first comment\n  restric a b ! remark\n* other comment\n!restric c\n&d\n"
                          "equation x=y\nrestric e+\nf\n\n# trailing comment\nend\nrestric z\n");
  // Neither start value is a possible count, so a count that was not set would show.
  int nenabled = -1, ndisabled = -1;
  makekeywordfile("restric", "refine", nenabled, ndisabled);
  EXPECT_EQ(readbytes("s_restric.tmp"),
            "# first comment\n  restric a b\n# other comment\n!restric cd\nrestric e+f\n");
  EXPECT_EQ(nenabled, 2);
  EXPECT_EQ(ndisabled, 1);
  EXPECT_FALSE(unitopened(units.CommandUnit));

  nactic.KeyName(Restric) = tofield("restric", 8);
  // The recount reads the file just made and stores its results in the table, where the call above
  // returned them through its arguments.
  updatenumberofcommands(Restric);
  EXPECT_EQ(nactic.KeyEnabled(Restric), 2);
  EXPECT_EQ(nactic.KeyDisabled(Restric), 1);
  EXPECT_EQ(readbytes("s_restric.tmp"),
            "# first comment\n  restric a b\n# other comment\n!restric cd\nrestric e+f\n");  // kept

  // Every line deleted in the editor: the empty file counts as none, quietly.
  writebytes("s_restric.tmp", "");
  updatenumberofcommands(Restric);
  EXPECT_EQ(nactic.KeyEnabled(Restric), 0);
  EXPECT_EQ(nactic.KeyDisabled(Restric), 0);
  EXPECT_EQ(units.ErrFlag, 0);
}

TEST_F(KeywordFile, MissingBlockGivesAnEmptyFileAndKeepsTheCounts) {
  writebytes("s.l51", std::string(79, '*') + "\nfourier\n\nend\n");
  writebytes("s_restric.tmp", "restric old\n");
  // Start values other than 0 tell counts left alone from counts set to zero. The old file content
  // must go even though no refine block is found.
  int nenabled = 4, ndisabled = 5;
  makekeywordfile("restric", "refine", nenabled, ndisabled);
  EXPECT_EQ(readbytes("s_restric.tmp"), "");
  EXPECT_EQ(nenabled, 4);
  EXPECT_EQ(ndisabled, 5);
}

TEST_F(KeywordFile, LongCommandsAreCutAndReadBackWhole) {
  // The loops give 205 characters for words and 242 for signs; nothing has the full 256 and no
  // blank or sign after its fifth character. A first line of 80 and continuations of 79 plus the
  // ampersand hold 238 in three lines, so the last two need four.
  std::string words = "restric";
  for (int i = 1; words.size() < 200; ++i) words += " Fe" + std::to_string(i) + " xyz";
  std::string signs = "equation x[Fe1]=";
  for (int i = 1; signs.size() < 230; ++i) signs += "0.25*y[Fe" + std::to_string(i) + "]+";
  signs += "1";
  const std::string nothing = "keep " + std::string(251, 'x');
  std::string disabled = "!" + words;
  struct Case {
    const char* name;
    std::string command;
    std::size_t nlines;
  };
  const Case cases[] = {{"blanks", words, 3}, {"signs", signs, 4}, {"no place to cut", nothing, 4},
                        {"disabled", disabled, 3}, {"short", "restric Fe1 xyz", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = merged(c.command);
    ASSERT_EQ(got.size(), c.nlines);
    std::string joined = got[0];
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_LE(got[i].size(), 80u) << got[i];
      if (i == 0) continue;
      EXPECT_EQ(got[i][0], '&');
      // Each line is joined on with the reader's own rule, so a blank or sign lost or doubled at a
      // cut would show in the comparison after the loop.
      EXPECT_TRUE(continuecommand(joined, got[i]));
    }
    EXPECT_EQ(std::string(usedpart(joined)), c.command);
    EXPECT_FALSE(m50test::readbytes("s_restric.tmp").size() > 0);  // deleted
  }
}

TEST_F(KeywordFile, A200CharacterCommandComesBackFromTheBlock) {
  std::string command = "restric";
  for (int i = 1; command.size() < 200; ++i) command += " O" + std::to_string(i) + " adp";
  // The loop stops at 200 or more, so this only cuts, and never pads with x. Two lines hold at
  // most 80 + 79 = 159 characters, hence the three lines expected below.
  command.resize(200, 'x');
  const auto block = merged(command);
  ASSERT_EQ(block.size(), 3u);
  // The block is built by hand around the merged lines: separator, keyword, then an empty title
  // line, which must be there so that the first command is not taken as the title.
  std::string l51 = std::string(79, '*') + "\nrefine\n\n";
  for (const auto& l : block) l51 += l + "\n";
  writebytes("s.l51", l51 + "end\n");
  int nenabled = 0, ndisabled = 0;
  makekeywordfile("restric", "refine", nenabled, ndisabled);
  EXPECT_EQ(readbytes("s_restric.tmp"), command + "\n");
  EXPECT_EQ(nenabled, 1);
}

}  // namespace
