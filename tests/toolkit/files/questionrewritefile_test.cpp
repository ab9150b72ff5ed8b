// Rewriting the structure files after an editor, and the overwrite question of a move.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/file.h"
#include "platform/messages/messages.h"
#include "platform/blocks/units.h"
#include "platform/files/wholefiles.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/files/questionrewritefile.h"

using namespace vorn;
using namespace dialogtest;
using windowtest::readtext;
using windowtest::writetext;

namespace {

// What the structure-file writers put into the files.
std::string written40, written50;
void write40(int, int) { writetext("s.m40", written40); }
void write50(int, int) { writetext("s.m50", written50); }

class RewriteFile : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetmessagehooks();
    // The reset has to come before the two assignments below, or it would throw the test writers
    // away.
    resetrewritehooks();
    installfeyesno();
    rewritehooks.iom40 = write40;
    rewritehooks.iom50 = write50;
    // A blank-padded field of 80 characters, of which the length below marks one as used.
    file.StructureName = "s" + std::string(79, ' ');
    file.StructureNameLen = 1;
    // Padded to 256 characters. The copy holds the text from before the edit, which the new file
    // is compared with and restored from.
    units.M40CopyName = "c40.tmp" + std::string(249, ' ');
    units.M50CopyName = "c50.tmp" + std::string(249, ' ');
  }
  // Hooks and file block are shared by the whole program, so they are put back for the tests that
  // follow.
  void TearDown() override {
    resetmessagehooks();
    resetrewritehooks();
    resetfile();
    DialogTest::TearDown();
  }
};

TEST_F(RewriteFile, UnchangedFileIsRewrittenWithoutAQuestion) {
  writetext("s.m40", "old\n");
  // Copy and writer output are equal, so there is nothing to decide. No keys are queued, and none
  // may be needed.
  writetext("c40.tmp", "old\n");
  written40 = "old\n";
  questionrewritefile(40);
  EXPECT_EQ(readtext("s.m40"), "old\n");
  EXPECT_EQ(dllscriptpending(), 0);
  EXPECT_EQ(quest.QuestLast, 0);
}

// The copy says "old" and the writer says "new", which brings up the question. Enter alone keeps
// the new text; Tab moves to No, and the old text comes back.
TEST_F(RewriteFile, TheAnswerKeepsOrUndoesTheChange) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* want;
  };
  const Case cases[] = {{"yes (preselected)", {KeyEnter}, "new\n"},
                        {"no", {KeyTab, KeyEnter}, "old\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set up anew for each case, since the first one leaves "new" in the file.
    writetext("s.m50", "old\n");
    writetext("c50.tmp", "old\n");
    written50 = "new\n";
    for (int k : c.keys) key(k);
    questionrewritefile(50);
    EXPECT_EQ(readtext("s.m50"), c.want);
    EXPECT_LE(dllscriptpending(), 1);  // the keys were taken by the question
    dllscriptreset();
  }
}

TEST_F(RewriteFile, CompositeFileNotWrittenComesBackFromItsCopy) {
  // The writers leave .m41 missing: it is copied back from .l41, nothing is asked, and the
  // copy is dropped.
  writetext("s.m41", "m41\n");
  writetext("s.m50", "old50\n");
  // Differs from what the writer will produce. With argument 50 that leads to a question, but with
  // 41 the new text stays unasked.
  writetext("c50.tmp", "old50\n");
  written40 = "m40\n";
  written50 = "new50\n";
  questionrewritefile(41);
  EXPECT_EQ(readtext("s.m41"), "m41\n");
  EXPECT_EQ(readtext("s.m50"), "new50\n");
  EXPECT_EQ(readtext("s.m40"), "m40\n");
  EXPECT_FALSE(std::filesystem::exists("s.l41"));
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(RewriteFile, WrongArgumentTouchesNothing) {
  // Without graphics the message goes to the console, where its text can be checked.
  baskeys.GraphicsOn = false;
  consolesetinput("");
  writetext("s.m40", "old\n");
  // Differs from the file, so a writer called by mistake would show in the contents.
  written40 = "new\n";
  questionrewritefile(12);
  EXPECT_EQ(readtext("s.m40"), "old\n");
  EXPECT_NE(console().find(" Error - wrong argument in RewriteFile : 12"), std::string::npos);
}

// Here No is preselected, unlike in the rewrite question, so a bare Enter leaves both files alone.
// The question needs both the ask argument and graphics; if either is off, the target is
// overwritten at once.
TEST_F(RewriteFile, MoveAsksBeforeOverwritingOnlyWhenToldAndWithGraphics) {
  struct Case {
    const char* name;
    int ask;
    bool graphics;
    std::vector<int> keys;
    bool moved;
  };
  const Case cases[] = {{"no (preselected)", 1, true, {KeyEnter}, false},
                        {"yes", 1, true, {KeyTab, KeyEnter}, true},
                        {"not asked", 0, true, {}, true},
                        {"no graphics", 1, false, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    baskeys.GraphicsOn = c.graphics;
    // A completed move takes from.txt away and changes to.txt, so both are written again for each
    // case.
    writetext("from.txt", "from\n");
    writetext("to.txt", "to\n");
    for (int k : c.keys) key(k);
    movefile("from.txt", "to.txt", c.ask);
    EXPECT_EQ(readtext("to.txt"), c.moved ? "from\n" : "to\n");
    // The source must vanish exactly when the target took its text.
    EXPECT_EQ(std::filesystem::exists("from.txt"), !c.moved);
    dllscriptreset();
  }
  // The last case leaves graphics off.
  baskeys.GraphicsOn = true;
}

}  // namespace
