/*
 * Sends scripted presses and keys through the event wait and checks which event comes back. The
 * fixture makes a row of widgets at height 20 and sets the first and last current item of each
 * kind by hand, with no dialog opened. The tests then compare the type, the number and the
 * absolute number of what eventtest::next returns.
 */
#include <gtest/gtest.h>

#include "platform/dll/dllmessages.h"
#include "toolkit/widgets/fecrw.h"
#include "toolkit/widgets/feikon.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;

namespace {

// Widgets made by their own makers, hit by scripted presses through the event wait.
class WidgetHits : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The current range starts at 2, so the box in slot 2 is its first item: a hit must report
    // number 1 and abs 2.
    cross.CrwFr = 2;
    cross.CrwMax = 2;
    cross.CrwGroup(2) = 1;
    fecrwmake(2, 0, 20.f, 20.f, 7.f, 7.f);
    fecrwopen(2, true);
    updownc.UpDownFr = 1;
    updownc.UpDownMax = 2;
    feupdownmake(1, 0, 40.f, 20.f, 7.f, 7.f, "down");
    feupdownoff(1);
    feupdownmake(2, 0, 60.f, 20.f, 7.f, 7.f, "up");
    // This arrow stays pressed, so a press on it must come back as a plain pointer event.
    feupdownon(2);
    selw.SelwFr = 1;
    selw.SelwMax = 1;
    feselwmake(1, 0, 80.f, 20.f, 30.f, 7.f, "Line");
    feselwopen(1, true);
    ikonc.IkonFirst = 1;
    ikonc.IkonLast = 1;
    feikonopen(1, 130.f, 20.f, ikonc.IkonWidth, ikonc.IkonHeight, "%Icon");
  }
};

struct Press {
  const char* what;
  float x, y;
  int type, number, abs;
};

}  // namespace

TEST_F(WidgetHits, PressesFindTheWidgetsWhereTheyWereMade) {
  // Most presses use y 23.5, the middle of a widget 7 high placed at 20 (20 + 3.5).
  const Press presses[] = {
      {"checked radio box", 23.5f, 23.5f, kEventCheckBox, 1, 2},
      {"released down arrow", 43.5f, 23.5f, kEventUpDown, 1, 1},
      {"pressed arrow is not hit", 63.5f, 23.5f, kEventPointer, 1, 1},
      {"selected line", 100.f, 23.5f, kEventSelection, 1, 1},
      {"icon", 135.f, 25.f, kEventIcon, 1, 1},
      {"beside the box", 30.f, 23.5f, kEventPointer, 1, 1},
  };
  for (const Press& c : presses) {
    SCOPED_TRACE(c.what);
    dllscriptpress(c.x, c.y);
    auto g = eventtest::next();
    EXPECT_EQ(g.type, c.type);
    EXPECT_EQ(g.number, c.number);
    EXPECT_EQ(g.abs, c.abs);
  }
  // Closed, the box and the line are no longer hit.
  fecrwclose(2);
  feselwclose(1);
  // The icon is disabled, not closed, and that too must take it out of the hits.
  feikondisable(1);
  for (float x : {23.5f, 100.f, 135.f}) {
    dllscriptpress(x, 23.5f);
    EXPECT_EQ(eventtest::next().type, kEventPointer);
  }
}

TEST_F(WidgetHits, HotKeyOfABox) {
  // The box holds a small k while the script sends K with Alt; the box must still answer.
  cross.CrwHotKey(2) = "k";
  dllscriptkey('K', DllAlt);
  EXPECT_EQ(eventtest::next().type, kEventAltKey);  // the key-down before its character
  auto g = eventtest::next();
  EXPECT_EQ(g.type, kEventCheckBox);
  EXPECT_EQ(g.number, 1);
  EXPECT_EQ(g.abs, 2);
}
