/*
 * Queues keystrokes for the settings dialog, runs it, and checks the rounding rule left in
 * control.RoundAsActa and the picture left on the screen. The keys go in before fesettings(),
 * which takes them while it runs, so the closing Enter or Esc has to be the last one queued.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/dialogs_scratch.h"
#include "platform/strings/fieldtext.h"
#include "platform/strings/numbertext.h"
#include "toolkit/settings/fesettings.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class Settings : public DialogTest {
 protected:
  // Shows the rule through its effect: 0.27351 with error 0.00123 gives 0.2735(12) while
  // RoundAsActa is set and 0.274(1) when it is not.
  static std::string rounded() {
    std::string s(15, ' ');
    roundesd(s, 0.27351f, 0.00123f, 6, 0, 0);
    return std::string(usedpart(s));
  }
};

TEST_F(Settings, AltOAndEnterChooseOneDigit) {
  ASSERT_TRUE(control.RoundAsActa);
  EXPECT_EQ(rounded(), "0.2735(12)");
  key('O', DllAlt);
  key(KeyEnter);
  fesettings();
  EXPECT_FALSE(control.RoundAsActa);
  EXPECT_EQ(rounded(), "0.274(1)");
  EXPECT_EQ(quest.QuestLast, 0);
  EXPECT_EQ(quest.QuestOpened(1), 0);
}

TEST_F(Settings, EscAfterClickingTheOtherBoxChangesNothing) {
  key('A', DllAlt);
  key('O', DllAlt);
  key(KeyEsc);
  fesettings();
  EXPECT_TRUE(control.RoundAsActa);
}

TEST_F(Settings, ReopeningShowsTheCurrentRuleChecked) {
  // Enter alone keeps whichever box was opened checked.
  for (bool rule : {false, true, false}) {
    SCOPED_TRACE(rule);
    control.RoundAsActa = rule;
    key(KeyEnter);
    fesettings();
    EXPECT_EQ(control.RoundAsActa, rule);
  }
  // And the other box switches it back.
  key('A', DllAlt);
  key(KeyEnter);
  fesettings();
  EXPECT_TRUE(control.RoundAsActa);
}

TEST_F(Settings, RemovalPutsTheScreenBack) {
  // A blue canvas makes anything the dialog fails to restore stand out in the comparison.
  fefillrectangle(0.f, worksp.XMaxBasWin, 0.f, worksp.YMaxBasWin, 4, 0, 0, colors.ColorBlue);
  widgettest::Canvas before = widgettest::snap();
  key(KeyEsc);
  fesettings();
  EXPECT_NEAR(quest.QuestXMax(1) - quest.QuestXMin(1), 220.f, 1e-3f);
  EXPECT_TRUE(widgettest::snap().px == before.px);
}

}  // namespace
