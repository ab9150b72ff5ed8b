/*
 * Places dialog items at fixed coordinates in global tables, puts a press position into event and
 * checks what fetestin reports for it. A result consists of the return value, EventType,
 * EventNumber, which for buttons and edit windows counts from the start of the current dialog's
 * run, and EventNumberAbs. The tests share these globals, so the fixture resets them before and
 * after each one. Y grows upward, so a YMax is a top edge.
 */
#include <gtest/gtest.h>

#include "platform/events_scratch.h"
#include "platform/window/fetestin.h"

using namespace vorn;

namespace {

// Items of every kind at known places; no window is needed for the hit test itself.
class Fetestin : public ::testing::Test {
 protected:
  // The resets come first so that they cannot undo the metrics set below. CaretUnit is derived
  // from PixelWidth and has to follow it: 2 * 0.5 gives 1.
  void SetUp() override {
    eventtest::reseteventside();
    resetgrc();
    resetworksp();
    worksp.PixelWidth = worksp.PixelHeight = 0.5f;
    grc.CharWidth = 2.f;
    edwa.CaretUnit = 2 * worksp.PixelWidth;
  }
  void TearDown() override {
    eventtest::reseteventside();
    resetgrc();
    resetworksp();
  }
  static void press(float x, float y) {
    event.XPos = x;
    event.YPos = y;
  }
  // In these tests state 1 is an open button; 3 is disabled and 4 closed, and neither of those is
  // hit.
  static void button(int i, float x1, float x2, float y1, float y2, int state) {
    but.ButtonXMin(i) = x1;
    but.ButtonXMax(i) = x2;
    but.ButtonYMin(i) = y1;
    but.ButtonYMax(i) = y2;
    but.ButtonState(i) = state;
  }
  // Scroll window I with its line area at x 100..150, y 20..100, rows 8 high, and a bar right of
  // it when BAR: up arrow 96..100, down arrow 20..24, slider 60..70.
  static void scrollwindow(int i, bool bar) {
    // The bar's geometry is written even when BAR is false. Only SbwSlLen, 20 or 0, tells whether
    // there is a bar, so a test can switch it off later through that one field.
    sbw.SbwState(i) = 1;
    sbw.SbwXMin(i) = 100.f;
    sbw.SbwXMax(i) = 150.f;
    sbw.SbwYMin(i) = 20.f;
    sbw.SbwYMax(i) = 100.f;
    sbw.SbwRowYd(i) = 8.f;
    sbw.SbwSlLen(i) = bar ? 20 : 0;
    sbw.SbwBarXMin(1, i) = 151.f;
    sbw.SbwBarXMax(1, i) = 155.f;
    sbw.SbwArrXMin(1, i) = sbw.SbwArrXMin(2, i) = sbw.SbwSlXMin(i) = 152.f;
    sbw.SbwArrXMax(1, i) = sbw.SbwArrXMax(2, i) = sbw.SbwSlXMax(i) = 154.f;
    sbw.SbwArrYMin(1, i) = 96.f;
    sbw.SbwArrYMax(1, i) = 100.f;
    sbw.SbwArrYMin(2, i) = 20.f;
    sbw.SbwArrYMax(2, i) = 24.f;
    sbw.SbwSlYMin(i) = 60.f;
    sbw.SbwSlYMax(i) = 70.f;
  }
};

struct HitCase {
  const char* name;
  float x, y;
  int type, number, abs;
};

}  // namespace

TEST_F(Fetestin, KindsInOrderWithInclusiveBounds) {
  // The current dialog's runs: buttons 3..5, edit windows 2..3, boxes 1..4, and so on.
  but.ButtonFr = 3;
  but.ButtonMax = 5;
  button(3, 10.f, 30.f, 10.f, 20.f, 1);  // over edit window 3
  button(4, 40.f, 60.f, 10.f, 20.f, 3);  // disabled, over edit window 3 as well
  button(2, 70.f, 90.f, 10.f, 20.f, 1);  // below the dialog's run
  // Edit window 3 with EdwFr 2 is reported as 3 - 2 + 1 = 2, while EventNumberAbs stays 3.
  edw.EdwFr = 2;
  edw.EdwMax = 3;
  edw.EdwState(3) = 1;
  edw.EdwXMin(3) = 5.f;
  edw.EdwXMax(3) = 65.f;
  edw.EdwYMin(3) = 5.f;
  edw.EdwYMax(3) = 25.f;
  cross.CrwFr = 1;
  cross.CrwMax = 4;
  for (int i : {2, 3}) {
    cross.CrwXMin(i) = 10.f * i;
    cross.CrwXMax(i) = 10.f * i + 5;
    cross.CrwYMin(i) = 40.f;
    cross.CrwYMax(i) = 45.f;
  }
  cross.CrwState(2) = 3;  // disabled: still hit
  cross.CrwState(3) = 4;  // closed: missed
  updownc.UpDownFr = 1;
  updownc.UpDownMax = 2;
  // The arrow with state -1 can be hit; the one with 2 counts as pressed and is passed over. A
  // selection line, by contrast, is hit in state 2.
  updownc.UpDownState(1) = -1;
  updownc.UpDownState(2) = 2;
  for (int i : {1, 2}) {
    updownc.UpDownXMin(i) = 10.f * i;
    updownc.UpDownXMax(i) = 10.f * i + 5;
    updownc.UpDownYMin(i) = 50.f;
    updownc.UpDownYMax(i) = 55.f;
  }
  selw.SelwFr = 1;
  selw.SelwMax = 1;
  selw.SelwState(1) = 2;
  selw.SelwXMin(1) = 10.f;
  selw.SelwXMax(1) = 40.f;
  selw.SelwYMin(1) = 60.f;
  selw.SelwYMax(1) = 65.f;
  // Icon 1 gets coordinates below but lies before IkonFirst, so a press on it must miss. Icon 3 is
  // reported as 3 in both numbers, without subtracting IkonFirst.
  ikonc.IkonFirst = 2;
  ikonc.IkonLast = 3;
  ikonc.IkonState(2) = 3;
  ikonc.IkonState(3) = 2;
  for (int i : {1, 2, 3}) {
    ikonc.IkonXMin(i) = 60.f * i;
    ikonc.IkonXMax(i) = 60.f * i + 20;
    ikonc.IkonYMin(i) = 120.f;
    ikonc.IkonYMax(i) = 130.f;
  }
  tahb.TahbFr = 1;
  tahb.TahbMax = 1;
  tahb.TahbState(1) = 1;
  tahb.TahbRect(1, 1) = 10.f;
  tahb.TahbRect(2, 1) = 40.f;
  tahb.TahbRect(3, 1) = 70.f;
  tahb.TahbRect(4, 1) = 75.f;
  kart.KartPages = 2;
  for (int k : {1, 2}) {
    kart.KartTabXMin(k) = 30.f * k;
    kart.KartTabXMax(k) = 30.f * k + 25;
    kart.KartTabYMin(k) = 80.f;
    kart.KartTabYMax(k) = 85.f;
  }
  // Order matters where items overlap: at 20, 15 both button 3 and edit window 3 contain the
  // point, and the button wins. At 50, 15 button 4 is disabled, so the search has to go on to the
  // edit window instead of stopping.
  const HitCase cases[] = {
      {"button over an edit window", 20.f, 15.f, kEventButton, 1, 3},
      {"button's lower-left corner", 10.f, 10.f, kEventButton, 1, 3},
      {"button's upper-right corner", 30.f, 20.f, kEventButton, 1, 3},
      {"disabled button: the edit window under it", 50.f, 15.f, kEventEditWindow, 2, 3},
      {"a button outside the dialog's run", 80.f, 15.f, kEventNone, 0, 0},
      {"disabled check box", 22.f, 42.f, kEventCheckBox, 2, 2},
      {"closed check box", 32.f, 42.f, kEventNone, 0, 0},
      {"down arrow", 12.f, 52.f, kEventUpDown, 1, 1},
      {"pressed arrow", 22.f, 52.f, kEventNone, 0, 0},
      {"selected line", 25.f, 62.f, kEventSelection, 1, 1},
      {"disabled icon", 130.f, 125.f, kEventNone, 0, 0},
      {"icon, by its global index", 190.f, 125.f, kEventIcon, 3, 3},
      {"icon outside the range", 70.f, 125.f, kEventNone, 0, 0},
      {"drag bar", 25.f, 72.f, kEventDragBar, 1, 1},
      {"second tab", 70.f, 82.f, kEventTabPage, 2, 2},
      {"nothing", 200.f, 5.f, kEventNone, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects 77, so a miss has to set all three fields itself; values left from the
    // previous case cannot pass.
    event.EventType = event.EventNumber = event.EventNumberAbs = 77;
    press(c.x, c.y);
    EXPECT_EQ(fetestin(), c.type != kEventNone);
    EXPECT_EQ(event.EventType, c.type);
    EXPECT_EQ(event.EventNumber, c.number);
    EXPECT_EQ(event.EventNumberAbs, c.abs);
  }
  grc.HitTestOn = false;
  press(20.f, 15.f);
  EXPECT_FALSE(fetestin());
  EXPECT_EQ(event.EventType, kEventNone);
}

TEST_F(Fetestin, TabCardButtonsCountFromTheDialogsFirstButton) {
  but.ButtonFr = 3;
  but.ButtonMax = 3;
  kart.KartNButt = 2;
  kart.KartButt(1) = 1;
  kart.KartButt(2) = 2;
  button(1, 10.f, 20.f, 10.f, 20.f, 4);  // the card's Esc, closed
  button(2, 30.f, 40.f, 10.f, 20.f, 1);  // the card's Ok
  press(15.f, 15.f);
  EXPECT_FALSE(fetestin());
  press(35.f, 15.f);
  EXPECT_TRUE(fetestin());
  EXPECT_EQ(event.EventType, kEventButton);
  // Zero is a valid button number here, so a hit has to be told from a miss by the return value or
  // EventType.
  EXPECT_EQ(event.EventNumber, 0);  // 2 - 3 + 1
  EXPECT_EQ(event.EventNumberAbs, 2);
}

TEST_F(Fetestin, EditWindowClickPosition) {
  edw.EdwMax = 1;
  edw.EdwState(1) = 1;
  edw.EdwXMin(1) = 10.f;
  edw.EdwXMax(1) = 110.f;
  edw.EdwYMin(1) = 10.f;
  edw.EdwYMax(1) = 20.f;
  edw.EdwFirst(1) = 3;
  // The text starts 5 caret units (5 units here) right of the edge; characters are 2 wide.
  struct Case {
    float x;
    int pos;
  } cases[] = {{15.f, 2}, {23.f, 6}, {21.9f, 5}, {10.f, 0}};
  // ClickPos is EdwFirst - 1 plus the whole characters right of the text's start at 15: x 23 gives
  // 2 + 8 / 2 = 6, and x 21.9 gives 2 + 3 = 5.
  for (const auto& c : cases) {
    press(c.x, 15.f);
    ASSERT_TRUE(fetestin());
    EXPECT_EQ(event.EventType, kEventEditWindow);
    EXPECT_EQ(edwa.ClickPos, c.pos) << c.x;
  }
  edw.EdwFirst(1) = 1;
  press(10.f, 15.f);
  fetestin();
  EXPECT_EQ(edwa.ClickPos, 0);  // never before the first character
}

TEST_F(Fetestin, ScrollWindowZones) {
  sbw.SbwFr = 1;
  sbw.SbwMax = 2;
  scrollwindow(1, false);
  sbw.SbwXMin(1) = 10.f;  // window 1 lies elsewhere
  sbw.SbwXMax(1) = 60.f;
  scrollwindow(2, true);
  const float q = worksp.PixelHeight;
  const HitCase cases[] = {
      {"third visible line", 120.f, 100.f - 2.5f * 8, kEventScrollRow, 302, 302},
      {"top edge is line 1", 120.f, 100.f, kEventScrollRow, 102, 102},
      {"up arrow", 153.f, 98.f, kEventScrollUp, 2, 2},
      {"down arrow", 153.f, 22.f, kEventScrollDown, 2, 2},
      {"bar above the slider, 3 pixels off", 153.f, 70.f + 3 * q, kEventScrollPageUp, 2, 2},
      {"bar above the slider, 3 pixels below the arrow", 153.f, 96.f - 3 * q, kEventScrollPageUp, 2, 2},
      {"bar below the slider", 153.f, 40.f, kEventScrollPageDown, 2, 2},
      {"slider", 153.f, 65.f, kEventScrollSlider, 2, 2},
      {"2 pixels above the slider: neither", 153.f, 70.f + 2 * q, kEventNone, 0, 0},
      {"window 1", 20.f, 95.f, kEventScrollRow, 101, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.x, c.y);
    EXPECT_EQ(fetestin(), c.type != kEventNone);
    EXPECT_EQ(event.EventType, c.type);
    EXPECT_EQ(event.EventNumber, c.number);
    EXPECT_EQ(event.EventNumberAbs, c.abs);
  }
  // Without a slider there are no bar zones; the line areas overlap and the later window wins.
  sbw.SbwSlLen(2) = 0;
  press(153.f, 98.f);
  EXPECT_FALSE(fetestin());
  scrollwindow(1, false);
  press(120.f, 95.f);
  EXPECT_TRUE(fetestin());
  EXPECT_EQ(event.EventNumberAbs, 102);
  // A closed window is not tested.
  sbw.SbwState(2) = 4;
  // The press position is still 120, 95, so closing window 2 uncovers window 1 at the same point.
  fetestin();
  EXPECT_EQ(event.EventNumberAbs, 101);
}
