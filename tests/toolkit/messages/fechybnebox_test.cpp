// Message boxes on the scripted source: Escape, the report-handling answers, the countdowns
// and the listing copy of suppressed messages.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/files/fileunits.h"
#include "platform/blocks/grc.h"
#include "platform/messages/messages.h"
#include "platform/blocks/title.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/fechybnebox.h"
#include "toolkit/output/listing.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class MessageBox : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    resetmessagehooks();
    installfechybnebox();
    installlistingcopy();
    baskeys.ComponentName = tofield("Refine", 20);
  }
  void TearDown() override {
    resetmessagehooks();
    resettitle();
    DialogTest::TearDown();
  }
  static std::string tofield(const char* s, int n) {
    std::string r(s);
    r.resize(n, ' ');
    return r;
  }
};

TEST_F(MessageBox, EscapeIsIgnoredInAnErrorBox) {
  key(KeyEsc);
  key(KeyEsc);
  key(KeyEnter);
  fechybne(-1.f, -1.f, "cannot open file", "x.m50", 0, 2);
  // Both Escapes were eaten while the box stayed open; Enter closed it (its key-up is left).
  EXPECT_LE(dllscriptpending(), 1);
  EXPECT_EQ(units.ErrFlag, 0);
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(console(), "");  // nothing on the console with graphics
}

TEST_F(MessageBox, ReportHandlingAnswers) {
  struct Case {
    int hotkey;  // 0: keep "%Continue"
    bool ok;
    bool ignorewarnings;
    int errflag;
  };
  const Case cases[] = {
      {0, true, false, 0}, {'S', true, true, 0}, {'B', true, false, 1}, {'B', false, false, 0}};
  for (const Case& c : cases) {
    units.IgnoreWarnings = false;
    units.ErrFlag = 0;
    key(KeyEsc);  // on the warning: opens "Report handling"
    if (c.hotkey) dllscriptkey(c.hotkey, DllAlt);
    key(c.ok ? KeyEnter : KeyEsc);
    fechybne(-1.f, -1.f, "odd reflection", " ", 0, 4);
    EXPECT_EQ(units.IgnoreWarnings, c.ignorewarnings) << char(c.hotkey);
    EXPECT_EQ(units.ErrFlag, c.errflag) << char(c.hotkey);
    EXPECT_LE(dllscriptpending(), 1) << char(c.hotkey);
    dllscriptreset();
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(grc.EventTimeOut, 0);
  }
}

TEST_F(MessageBox, SkippedWarningsStillReachTheListing) {
  ASSERT_EQ(unitopen(units.ListingUnit, "x.ref", UnitForm::Formatted, "replace"), UnitOk);
  units.ListingActive = 1;
  newpg(1);
  key(KeyEsc);
  dllscriptkey('S', DllAlt);
  key(KeyEnter);
  fechybne(-1.f, -1.f, "first warning", " ", 1, 4);
  ASSERT_TRUE(units.IgnoreWarnings);
  const int before = fegetsystemtime();
  fechybne(-1.f, -1.f, "second warning", "its second line", 1, 3);  // no box, no wait
  EXPECT_EQ(fegetsystemtime(), before);
  EXPECT_EQ(quest.QuestLast, 0);
  closelisting();
  const std::string f = windowtest::readtext("x.ref");
  EXPECT_NE(f.find("\nWarning - first warning\n"), std::string::npos) << f;
  EXPECT_NE(f.find("\nWarning - second warning\n          its second line\n"), std::string::npos)
      << f;
}

TEST_F(MessageBox, WarningsCloseThemselvesAfterTheirCountdown) {
  struct Case {
    std::string text1, text2;
    int seconds;
  };
  // Line lengths count "Warning - " and the ten blanks in front of line 2.
  const Case cases[] = {{"abcdefghij", "", 5},                    // 20 characters
                        {std::string(70, 'a'), std::string(70, 'b'), 30},  // two full lines
                        {std::string(70, 'a'), "", 15}};          // 80 characters
  for (const Case& c : cases) {
    clocktest(true, 0);
    // No Enter: only the countdown can end the box (a key would be the Escape of a dry queue).
    fechybne(-1.f, -1.f, c.text1, c.text2, 0, 3);
    const int t = fegetsystemtime();
    EXPECT_GE(t, 1000 * c.seconds) << c.text1.size();
    EXPECT_LE(t, 1000 * c.seconds + 400) << c.text1.size();
    EXPECT_EQ(quest.QuestLast, 0);
  }
}

}  // namespace

namespace {
float boxwidth = 0.f, boxheight = 0.f, boxleft = 0.f, boxright = 0.f;
void lookatbox() {
  const int id = quest.QuestLast;
  boxleft = quest.QuestXMin(id);
  boxright = quest.QuestXMax(id);
  boxwidth = boxright - boxleft;
  boxheight = quest.QuestYMax(id) - quest.QuestYMin(id);
  key(KeyEnter);
}
}  // namespace

TEST_F(MessageBox, ALongMessageIsBrokenIntoLinesInsideTheWindow) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
  struct Case {
    const char* name;
    std::string text1, text2;
    int lines;  // at least
  } cases[] = {
      {"short", "cannot open file", "x.m50", 2},
      {"long first text", words, "x.m50", 3},
      {"long second text", "the terminal could not be started", words, 3},
  };
  float shortheight = 0.f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dllscriptreset();
    dllscriptcall(lookatbox);
    fechybne(-1.f, -1.f, c.text1, c.text2, 0, 2);
    EXPECT_GE(boxleft, worksp.XMinBasWin);
    EXPECT_LE(boxright, worksp.XMaxBasWin);
    if (c.lines == 2) shortheight = boxheight;
    else EXPECT_GE(boxheight, shortheight + 8.f * (c.lines - 2));
    EXPECT_EQ(quest.QuestLast, 0);
  }
}
