// The excluded-region editor: its read and write callbacks, and a run of the editor over the
// side file with scripted events.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/reflfiles/pwdc.h"
#include "files/commands/repeatcommands.h"
#include "platform/blocks/edw.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "powder/pwdskipfrto.h"
#include "toolkit/dialogs_scratch.h"
#include "toolkit/dialogs/fequestedw.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Each test starts from a freshly reset skipfrtoquest, the block through which the callbacks pass
// the two limits, the empty flag and the window number.
class Skipfrto : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetskipfrtoquest();
  }
  // Quests a test leaves open are removed from the last one down, before the base fixture takes
  // its own state apart.
  void TearDown() override {
    while (quest.QuestLast > 0) fequestremove(quest.QuestLast);
    DialogTest::TearDown();
  }
};

TEST_F(Skipfrto, ReadCallbackAcceptsAndRejects) {
  struct Case {
    const char* line;
    int ich;
    const char* message;  // shown, "" none
    float lo, hi;         // parsed when accepted
  };
  // The keyword matches in either case and a leading "!" is accepted with the same values; a wrong
  // keyword, a missing number and an unreadable number each have their own message.
  const std::vector<Case> cases = {
      {"skipfrto 10.5 12", 0, "", 10.5f, 12.f},
      {"SKIPFRTO 1 2", 0, "", 1.f, 2.f},
      {"!skipfrto 30 32", 0, "", 30.f, 32.f},
      {"skipfrom 10 12", 1, "incorrect command \"skipfrom\"", 0, 0},
      {"skipfrto 10", 1, "the command is too short", 0, 0},
      {"skipfrto 10 x", 1, "incorrect real \"x\"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reading the console also empties it, so this call drops earlier text and the next one
    // returns only what this line produced.
    console();
    skipfrtoquest.SkipFrToVal.fill(0.f);
    // Preset to 1 so that an accepted line has to clear it and a rejected one has to leave it.
    skipfrtoquest.SkipFrToEmpty = 1;
    int ich = -1;
    pwdskipfrtoread(tofield(c.line, 256), ich);
    const std::string shown = console();
    EXPECT_EQ(ich, c.ich);
    if (c.ich == 0) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(skipfrtoquest.SkipFrToEmpty, 0);
      EXPECT_EQ(skipfrtoquest.SkipFrToVal(1), c.lo);
      EXPECT_EQ(skipfrtoquest.SkipFrToVal(2), c.hi);
    } else {
      EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
      EXPECT_NE(shown.find("Edit or delete the relevant command"), std::string::npos) << shown;
      EXPECT_EQ(skipfrtoquest.SkipFrToEmpty, 1);
    }
  }
  // Blank and comment lines succeed without counting as a command: the flag is still 1 from the
  // rejected last case and must stay so.
  for (const char* ignored : {"", "# a comment", "* a remark"}) {
    int ich = -1;
    pwdskipfrtoread(tofield(ignored, 256), ich);
    EXPECT_EQ(ich, 0);
    EXPECT_EQ(skipfrtoquest.SkipFrToEmpty, 1);
  }
  EXPECT_EQ(console(), "");
}

TEST_F(Skipfrto, WriteCallbackComposesFromBothWindows) {
  const int id = dialog(2);
  fequestedwmake(id, 5.f, 1, 30.f, 1, "%from", "L", 60.f, defsize.EdwYd, 0);
  fequestedwmake(id, 105.f, 1, 130.f, 1, "%to", "L", 60.f, defsize.EdwYd, 0);
  // The two windows are made one after the other, so "from" is the last made less one and "to" is
  // the number after it.
  skipfrtoquest.SkipFrToEdw = edw.EdwLastMade - 1;
  struct Case {
    const char* from;
    const char* to;
    int ich;
    const char* command;
  };
  const std::vector<Case> cases = {
      {"10.5", "12", 0, "skipfrto 10.5 12"},
      {"7.25", "100.0001", 0, "skipfrto 7.25 100.0001"},
      {"10.5", "", 1, "unchanged"},
      {"", "12", 1, "unchanged"},
  };
  for (const Case& c : cases) {
    fequeststringedwopen(skipfrtoquest.SkipFrToEdw, c.from);
    fequeststringedwopen(skipfrtoquest.SkipFrToEdw + 1, c.to);
    // The marker text shows that a missing limit gives ich 1 and leaves the caller's command
    // untouched.
    std::string command = tofield("unchanged", 256);
    int ich = -1;
    pwdskipfrtowrite(command, ich);
    EXPECT_EQ(ich, c.ich) << c.from << " " << c.to;
    EXPECT_EQ(usedpart(command), c.command);
  }
}

TEST_F(Skipfrto, EditorAddsACommandToTheSideFile) {
  file.StructureName = tofield("s", 80);
  file.StructureNameLen = 1;
  windowtest::writetext("s_skipfrto.tmp", "skipfrto 10 12\n!skipfrto 30 32\n");
  // Events are queued before the call, since the editor takes them while it runs.
  key(KeyEsc);  // the first wait: Esc puts the file back
  pwdskipfrto();
  EXPECT_EQ(windowtest::readtext("s_skipfrto.tmp"), "skipfrto 10 12\n!skipfrto 30 32\n");
  EXPECT_EQ(quest.QuestLast, 0);

  // 14.5 goes into the first window, Tab moves to the second for 16, and the new command lands
  // after the two existing ones.
  type("14.5");
  key(KeyTab);
  type("16");
  key(KeyUp, DllCtrl);  // Add
  key(KeyEnter);        // Ok
  pwdskipfrto();
  EXPECT_EQ(windowtest::readtext("s_skipfrto.tmp"), "skipfrto 10 12\n!skipfrto 30 32\nskipfrto 14.5 16\n");
  EXPECT_EQ(quest.QuestLast, 0);
  std::remove("s_skipfrto.tmp");
}

}  // namespace
