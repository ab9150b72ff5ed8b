// The self-closing message box and its console form.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/grc.h"
#include "toolkit/dialogs/femsgout.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class MsgOut : public DialogTest {};

TEST_F(MsgOut, WidthAndCountdownFollowTheText) {
  struct Case {
    std::string text;
    float width;  // 0: the least width
    int seconds;
  };
  // The widths come from 2.1 units a character plus 5, so 160 characters give 341 and 100 give
  // 215.
  const Case cases[] = {{"0123456789", 0.f, 5},
                        {std::string(160, 'x'), 160 * 2.1f + 5.f, 30},
                        {std::string(100, 'y'), 100 * 2.1f + 5.f, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    clocktest(true, 0);
    femsgout(-1.f, -1.f, c.text);
    // The clock was set to 0 before the call, so its reading now is the time the box stayed open,
    // in milliseconds.
    const int t = fegetsystemtime();
    EXPECT_GE(t, 1000 * c.seconds);
    EXPECT_LE(t, 1000 * c.seconds + 400);
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_EQ(grc.EventTimeOut, 0);
    const float want = c.width > 0.f ? c.width : 45.f * grc.CharWidth + 5.f;
    // The quest is already removed, but its slot still holds the limits it had.
    EXPECT_NEAR(quest.QuestXMax(1) - quest.QuestXMin(1), want, 0.051f);
    EXPECT_NEAR(quest.QuestYMax(1) - quest.QuestYMin(1), 30.f, 0.051f);
  }
}

TEST_F(MsgOut, EnterClosesItAtOnce) {
  // Queued beforehand, because the call runs its own event loop and returns when the box has
  // closed.
  key(KeyEnter);
  femsgout(-1.f, -1.f, "Reflections were sorted");
  EXPECT_LT(fegetsystemtime(), 1000);
  EXPECT_EQ(quest.QuestLast, 0);
}

TEST_F(MsgOut, ConsoleFormDoesNotWait) {
  fegrquit();
  baskeys.GraphicsOn = false;
  consolesetinput("x\n");
  femsgout(-1.f, -1.f, std::string(79, 'a') + "bc");
  // The text has 81 characters; the console line keeps the first 80 behind a leading blank, so the
  // final c is dropped.
  EXPECT_EQ(console(), " " + std::string(79, 'a') + "b\n");
  std::string line;
  EXPECT_TRUE(consoleread(line));  // the input was not touched
  EXPECT_EQ(line, "x");
}

}  // namespace
