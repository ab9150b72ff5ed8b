// The progress window: its buttons, the redraw points of the bar, the polling interval, the
// cancel question, and the interrupt window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/kit/clock.h"
#include "platform/blocks/event.h"
#include "platform/kit/kitstate.h"
#include "platform/blocks/units.h"
#include "toolkit/messages/febudebreak.h"
#include "toolkit/messages/feflowchart.h"
#include "toolkit/dialogs/fequestbutton.h"
#include "toolkit/messages/feinterrupt.h"
#include "toolkit/quest.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Progress : public DialogTest {
 protected:
  void TearDown() override {
    feflowchartremove();
    fecloseinterrupt();
    DialogTest::TearDown();
  }
  // Right end of the grey part of the bar, sampled along its middle row (0: none).
  static float greyend() {
    const int id = feflowchartquest();
    const float y = quest.QuestYMin(id) + 33.f - 14.f;
    float end = 0.f;
    for (float x = quest.QuestXMin(id) + 10.05f; x < quest.QuestXMax(id) - 10.f; x += .1f)
      if (toolkittest::at(x, y) == toolkittest::rgb(colors.ColorGray)) end = x;
    return end;
  }
};

// The bar is drawn as it stands at the last multiple of nstep when the window is looked at
// (every 50 ms) and when it is full; between two looks nothing is drawn.
TEST_F(Progress, BarIsDrawnWhenTheWindowIsLookedAtAndAtTheEnd) {
  const struct {
    int ms;  // the clock's advance before each step
    std::vector<int> redrawn;
  } cases[] = {{50, {10, 20, 25}}, {0, {25}}, {20, {10, 22, 25}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    feflowchartopen(-1.f, -1.f, 10, 25, "Reading reflections", " ", " ");
    ASSERT_NE(feflowchartquest(), 0);
    EXPECT_TRUE(event.EventLive);
    std::vector<int> redrawn;
    float last = greyend();
    EXPECT_EQ(last, 0.f);
    int n = 0, ich = 0;
    for (int step = 1; step <= 30; ++step) {
      clockadvance(c.ms);
      feflowchartevent(n, ich);
      EXPECT_EQ(n, step);
      EXPECT_EQ(ich, 0);
      const float now = greyend();
      if (now != last) redrawn.push_back(step);
      last = now;
    }
    EXPECT_EQ(redrawn, c.redrawn);
    // Full: the grey reaches the bar's right end.
    const int id = feflowchartquest();
    EXPECT_NEAR(last, quest.QuestXMax(id) - 10.f, .15f);
    feflowchartremove();
    EXPECT_EQ(feflowchartquest(), 0);
    EXPECT_EQ(quest.QuestLast, 0);
    EXPECT_FALSE(event.EventLive);
  }
}

TEST_F(Progress, DefaultsAreAThousandStepsRedrawnEveryTen) {
  feflowchartopen(-1.f, -1.f, 0, 0, "Sorting", " ", " ");
  int n = 0, ich = 0;
  // 60 units for 1000 steps: 17 steps make a unit, the look at the next multiple of 10 draws it
  // (the first step looks, the clock stands still until the 20th).
  for (int i = 0; i < 19; ++i) feflowchartevent(n, ich);
  EXPECT_EQ(greyend(), 0.f);
  clockadvance(50);
  feflowchartevent(n, ich);
  const int id = feflowchartquest();
  EXPECT_NEAR(greyend(), quest.QuestXMin(id) + 10.f + 1.2f, .15f);
  // Reopening empties the bar and keeps the counter.
  feflowchartreopen("Sorting again");
  EXPECT_EQ(greyend(), 0.f);
  EXPECT_EQ(n, 20);
}

TEST_F(Progress, ButtonsAndEscape) {
  struct Case {
    const char* name;
    int button;  // dialog number to press, 0: Escape
    int want;
  };
  const Case cases[] = {{"own button", 1, 1}, {"cancel", 3, 3}, {"escape", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feflowchartopen(-1.f, -1.f, 10, 100, "Refining", "%Stop after cycle", " ");
    const int id = feflowchartquest();
    // Two buttons in the row, the blank second one closed; the pointer on the first.
    EXPECT_EQ(buttonstatequest(1), 1);
    EXPECT_EQ(buttonstatequest(2), 4);
    EXPECT_EQ(buttonstatequest(3), 1);
    const float gap = buttonxminquest(3) - buttonxmaxquest(1);
    EXPECT_NEAR(gap, 10.f, .11f);
    EXPECT_NEAR((buttonxminquest(1) + buttonxmaxquest(3)) / 2,
                (quest.QuestXMin(id) + quest.QuestXMax(id)) / 2, .11f);
    EXPECT_NEAR(kit::state.cursorX, (buttonxminquest(1) + buttonxmaxquest(1)) / 2, .2f);
    if (c.button > 0)
      press(buttonxminquest(c.button), buttonxmaxquest(c.button), buttonyminquest(c.button),
            buttonymaxquest(c.button));
    else
      key(KeyEsc);
    int n = 0, ich = -1;
    feflowchartevent(n, ich);
    EXPECT_EQ(ich, c.want);
    feflowchartremove();
    dllscriptreset();
  }
}

TEST_F(Progress, EventsAreLookedAtEvery50Milliseconds) {
  feflowchartopen(-1.f, -1.f, 10, 100, "Refining", " ", " ");
  int n = 0, ich = 0;
  feflowchartevent(n, ich);  // the first step polls
  key(KeyEsc);
  clockadvance(49);
  feflowchartevent(n, ich);
  EXPECT_EQ(ich, 0);
  clockadvance(1);
  feflowchartevent(n, ich);
  EXPECT_EQ(ich, 3);
}

TEST_F(Progress, CancelQuestion) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    units.ErrFlag = 0;
    feflowchartopen(-1.f, -1.f, 10, 100, "Refining", " ", " ");
    if (yes) key(KeyTab);  // No is preselected
    key(KeyEnter);
    febudebreak();
    EXPECT_EQ(units.ErrFlag, yes ? 1 : 0);
    EXPECT_EQ(feflowchartquest() != 0, !yes);
    EXPECT_EQ(quest.QuestLast, yes ? 0 : 1);
    EXPECT_EQ(event.EventLive, !yes);  // the progress window's context is back after No
    feflowchartremove();
    dllscriptreset();
  }
}

TEST_F(Progress, NothingHappensWithoutGraphics) {
  fegrquit();
  baskeys.GraphicsOn = false;
  feflowchartopen(-1.f, -1.f, 10, 25, "Reading", " ", " ");
  EXPECT_EQ(feflowchartquest(), 0);
  int n = 5, ich = -1;
  feflowchartevent(n, ich);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(ich, 0);
  feopeninterrupt(-1.f, -1.f, "Searching");
  bool brk = true;
  feeventinterrupt(brk);
  EXPECT_FALSE(brk);
  EXPECT_EQ(console(), "");
}

TEST_F(Progress, InterruptWindow) {
  feopeninterrupt(-1.f, -1.f, "Searching peaks");
  ASSERT_EQ(quest.QuestLast, 1);
  bool brk = true;
  feeventinterrupt(brk);
  EXPECT_FALSE(brk);  // no event waiting
  key(KeyEsc);
  feeventinterrupt(brk);
  EXPECT_TRUE(brk);
  feoutputinterrupt("Searching maxima");
  press(buttonxminquest(1), buttonxmaxquest(1), buttonyminquest(1), buttonymaxquest(1));
  feeventinterrupt(brk);
  EXPECT_TRUE(brk);
  EXPECT_NEAR(buttonxmaxquest(1) - buttonxminquest(1), 40.f, .11f);
  fecloseinterrupt();
  EXPECT_EQ(quest.QuestLast, 0);
}

}  // namespace
