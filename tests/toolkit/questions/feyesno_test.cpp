// Yes/no boxes on the scripted source, and their console form.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/blocks/but.h"
#include "platform/kit/clock.h"
#include "platform/blocks/event.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "platform/kit/kitstate.h"
#include "toolkit/questions/feyesno.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class YesNo : public DialogTest {
 protected:
  void TearDown() override {
    resetinfow();
    grc.EventTimeOut = 0;
    DialogTest::TearDown();
  }
};

TEST_F(YesNo, KeysChooseThePreselectedAnswer) {
  struct Case {
    const char* name;
    int defaultanswer;
    std::vector<int> keys;  // before Enter
    bool want;
  };
  const Case cases[] = {
      {"enter on yes", 1, {}, true},
      {"enter on no", 0, {}, false},
      {"tab flips", 1, {KeyTab}, false},
      {"right and left flip", 0, {KeyRight, KeyLeft, KeyRight}, true},
      {"escape changes nothing", 1, {KeyEsc, KeyEsc}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) key(k);
    key(KeyEnter);
    EXPECT_EQ(feyesno(-1.f, -1.f, "Do you want to rewrite M40 file?", c.defaultanswer), c.want);
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_TRUE(event.EventBusyCursor);  // no dialog left: the caller computes
    dllscriptreset();
  }
}

// Y and N (either case, with Alt too) answer at once: the keys after them are not read.
TEST_F(YesNo, YAndNAnswerAtOnce) {
  struct Case {
    const char* name;
    int defaultanswer;
    int letter, mods;
    bool typed;  // a character message rather than a key
    bool want;
  };
  const Case cases[] = {
      {"y on no", 0, 'y', 0, true, true},         {"n on yes", 1, 'n', 0, true, false},
      {"Y on no", 0, 'Y', 0, true, true},         {"N on yes", 1, 'N', 0, true, false},
      {"Alt+Y on no", 0, 'Y', DllAlt, false, true}, {"Alt+N on yes", 1, 'N', DllAlt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.typed) dllscriptchar(c.letter);
    else key(c.letter, c.mods);
    key(KeyTab);
    key(KeyEnter);
    EXPECT_EQ(feyesno(-1.f, -1.f, "Do you want to rewrite M40 file?", c.defaultanswer), c.want);
    EXPECT_GT(dllscriptpending(), 0);
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
  }
}

TEST_F(YesNo, ADryScriptLeavesThePreselection) {
  // Escape alone is ignored; when nothing more can come the box must still end.
  for (int d : {1, 0}) {
    SCOPED_TRACE(d);
    key(KeyEsc);
    EXPECT_EQ(feyesno(-1.f, -1.f, "Quit?", d), d == 1);
    EXPECT_EQ(quest.QuestLast, 0);
    dllscriptreset();
  }
  // A press whose release never comes answers too.
  const float left = worksp.XCenGrWin - 40.f;
  const float y = worksp.YCenGrWin - 12.5f + 6.f + 3.5f;
  dllscriptpress(left + 40.f + 17.f, y);
  EXPECT_FALSE(feyesno(-1.f, -1.f, "Quit?", 1));
}

TEST_F(YesNo, ThePointerFollowsTheMarkedButton) {
  // Tab moves the mark to "No", 28 units right of "Yes" (centres at W/2 - 11 and W/2 + 17).
  key(KeyTab);
  key(KeyEnter);
  // The pointer's last position is where the box put it: on "No".
  EXPECT_FALSE(feyesno(-1.f, -1.f, "Quit?", 1));
  const float w = 80.f;  // the question is short: the box is at its least width
  const float xno = worksp.XCenGrWin - w / 2 + w / 2 + 10.f + 7.f;
  EXPECT_NEAR(kit::state.cursorX, xno, 0.2f);
}

TEST_F(YesNo, ButtonPressAnswersAfterTheRelease) {
  // The box is centred on the graph window: "No" lies at W/2 + 10 .. W/2 + 24 from its left.
  const float left = worksp.XCenGrWin - 40.f;
  const float y = worksp.YCenGrWin - 12.5f + 6.f + 3.5f;
  dllscriptpress(left + 40.f + 17.f, y);
  dllscriptrelease(left + 40.f + 17.f, y);
  const int before = fegetsystemtime();
  EXPECT_FALSE(feyesno(-1.f, -1.f, "Quit?", 1));
  EXPECT_GE(fegetsystemtime() - before, 200);  // the pressed button is shown 0.2 s
}

TEST_F(YesNo, CountdownReturnsThePreselection) {
  for (int d : {1, 0}) {
    grc.EventTimeOut = 3000;
    clocktest(true, 0);
    EXPECT_EQ(feyesno(-1.f, -1.f, "Continue?", d), d == 1);
    EXPECT_GE(fegetsystemtime(), 3000);
    dllscriptreset();
  }
}

TEST_F(YesNo, HeaderLinesMakeTheBoxTaller) {
  infow.NInfo = 3;
  for (int i = 1; i <= 3; ++i) infow.TextInfo(i) = "line " + std::to_string(i) + std::string(68, ' ');
  key(KeyEnter);
  EXPECT_TRUE(feyesnoheader(-1.f, -1.f, "Go on?", 1));
  // The slot keeps the geometry of the box it held.
  EXPECT_NEAR(quest.QuestYMax(1) - quest.QuestYMin(1), 57.f, 0.05f);
}

TEST_F(YesNo, ConsoleFormWritesTheLinesAndTakesTheDefault) {
  fegrquit();
  baskeys.GraphicsOn = false;
  infow.NInfo = 1;
  infow.TextInfo(1) = "M40 was changed" + std::string(60, ' ');
  consolesetinput("");  // end of input counts as Enter
  EXPECT_FALSE(feyesnolong(-1.f, -1.f, "Rewrite?", 0));
  EXPECT_TRUE(feyesnoheader(-1.f, -1.f, "Rewrite?", 1));
  const std::string out = console();
  EXPECT_NE(out.find(" Rewrite?\n M40 was changed\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" M40 was changed\n Rewrite?\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Press enter to continue"), std::string::npos) << out;
}

}  // namespace
