/*
 * Checks scroll bars: the geometry fetahbarcreate derives from the item counts, and the moves
 * fetahbarcheck makes for the event it finds in the shared event block. Tests fill that block
 * directly; for drags they also queue pointer positions and a release beforehand, which are
 * consumed inside the check. While a drag goes on, the check returns 1 through its second argument
 * after a move, and the caller repeats it until 0 comes back. Results are read from the tahb
 * block.
 */
#include <gtest/gtest.h>

#include "platform/blocks/baskeys.h"
#include "platform/window/fetestin.h"
#include "platform/blocks/units.h"
#include "toolkit/dialogs/fequesttahbar.h"
#include "toolkit/widgets/fetahbar.h"
#include "toolkit/dialogs_scratch.h"

using namespace vorn;
using dialogtest::DialogTest;

namespace {

// One pixel is 0.1 unit. Vertical bar 5 x 80 over 100 items, 10 visible: a 5, track 70, thumb 7,
// one item 0.7.
class Tahbar : public DialogTest {
 protected:
  // Creating bar 1 again replaces its former contents, so a loop can start each case from its own
  // first item.
  void vbar(int n = 100, int nvis = 10, int first = 1) {
    fetahbarcreate(1, 100.f, 105.f, 20.f, 100.f, TahbVertical, n, nvis, 1, first);
  }
  void hbar() { fetahbarcreate(2, 20.f, 120.f, 10.f, 15.f, TahbHorizontal, 100, 10, 1, 1); }
  int check(int type, int number, float x = 0.f, float y = 0.f) {
    event.EventType = type;
    event.EventNumber = number;
    event.XPos = x;
    event.YPos = y;
    // The start value -1 is neither of the results 0 and 1, so a check that left the argument
    // unset would be noticed.
    int ich = -1;
    fetahbarcheck(1, ich, 1);
    return ich;
  }
  // Index k runs left, right, bottom, top, as in the other rectangles of the block.
  float thumb(int k, int n = 1) const { return tahb.TahbThumbRect(k, n); }
};

}  // namespace

TEST_F(Tahbar, VerticalGeometry) {
  vbar();
  EXPECT_EQ(tahb.TahbState(1), 1);
  EXPECT_FLOAT_EQ(tahb.TahbArrSize(1), 5.f);
  EXPECT_NEAR(tahb.TahbTrack(1), 70.f, 1e-4);
  EXPECT_NEAR(tahb.TahbThumbLen(1), 7.f, 1e-4);
  // Arrow 2 is the one at the higher coordinate: the upper arrow here, the right one in a
  // horizontal bar. Arrow 1 is the lower or left one.
  EXPECT_NEAR(tahb.TahbArr2Rect(3, 1), 95.f, 1e-4);
  EXPECT_NEAR(tahb.TahbArr1Rect(4, 1), 25.f, 1e-4);
  // First item: the thumb one pixel below the upper arrow.
  EXPECT_NEAR(thumb(4), 94.9f, 1e-4);
  EXPECT_NEAR(thumb(3), 87.9f, 1e-4);
  EXPECT_EQ(tahb.TahbLast(1), 10);
  // The arrows' triangles are black, the thumb has none.
  widgettest::Canvas c = widgettest::snap();
  EXPECT_GT(c.count(100.f, 105.f, 95.f, 100.f, widgettest::Black), 0);
  EXPECT_GT(c.count(100.f, 105.f, 20.f, 25.f, widgettest::Black), 0);
  EXPECT_EQ(c.count(100.f, 105.f, 88.f, 94.8f, widgettest::Black), 0);
}

TEST_F(Tahbar, HorizontalGeometry) {
  hbar();
  // a = height + one pixel; track = 100 - 2a less two pixels.
  EXPECT_NEAR(tahb.TahbArrSize(2), 5.1f, 1e-4);
  EXPECT_NEAR(tahb.TahbTrack(2), 89.6f, 1e-3);
  EXPECT_NEAR(tahb.TahbArr1Rect(2, 2), 25.1f, 1e-4);
  EXPECT_NEAR(tahb.TahbArr2Rect(1, 2), 114.9f, 1e-4);
  // 89.6 x 10 / 100 would be 8.96; the length is taken in whole pixels of 0.1, which gives 9.0.
  EXPECT_NEAR(tahb.TahbThumbLen(2), 9.f, 1e-3);
  EXPECT_NEAR(tahb.TahbThumbRect(1, 2), 25.2f, 1e-4);
}

TEST_F(Tahbar, ShortThumbIsThreeUnits) {
  vbar(1000, 10);
  // In proportion the thumb would be 70 x 10 / 1000 = 0.7 units long, so the lower limit of 3
  // applies.
  EXPECT_NEAR(tahb.TahbThumbLen(1), 3.f, 1e-4);
}

TEST_F(Tahbar, AllVisibleIsInert) {
  vbar(10, 10);
  EXPECT_EQ(tahb.TahbState(1), 0);
  EXPECT_EQ(tahb.TahbThumbState(1), 0);
  EXPECT_EQ(tahb.TahbArr1State(1), -1);
  EXPECT_EQ(tahb.TahbArr2State(1), -1);
  widgettest::Canvas c = widgettest::snap();
  EXPECT_EQ(c.count(100.f, 105.f, 20.f, 100.f, widgettest::Black), 0);
  EXPECT_GT(c.count(100.f, 105.f, 95.f, 100.f, widgettest::Gray), 0);
  tahb.TahbFr = 1;
  tahb.TahbMax = 1;
  // The press falls inside the bar's rectangle, yet must not arrive as a drag of the bar.
  dllscriptpress(102.5f, 60.f);
  eventtest::Got g = eventtest::next();
  EXPECT_NE(g.type, kEventDragBar);
  // The check leaves it alone.
  EXPECT_EQ(check(kEventKey, 8), 0);
  EXPECT_EQ(tahb.TahbFirst(1), 1);
}

TEST_F(Tahbar, KeysAndPresses) {
  // With 100 items and 10 visible the first item stays within 1 to 91. Page Down from 85 would
  // reach 95 and stops at 91; Page Up from 5 would reach -5 and stops at 1. An arrow moves by one
  // item, a press on the bar beside the thumb by a page of 10.
  struct Case {
    const char* name;
    int first;
    int type, number;
    float x, y;
    int want;
  } cases[] = {
      {"End", 1, kEventKey, 8, 0, 0, 91},
      {"Home", 50, kEventKey, 7, 0, 0, 1},
      {"Page Down", 1, kEventKey, 15, 0, 0, 11},
      {"Page Up near the start", 5, kEventKey, 14, 0, 0, 1},
      {"Page Down near the end", 85, kEventKey, 15, 0, 0, 91},
      {"Down", 1, kEventKey, 2, 0, 0, 2},
      {"Up at the start", 1, kEventKey, 1, 0, 0, 1},
      {"lower arrow", 1, kEventPointer, 1, 102.5f, 22.f, 2},
      {"upper arrow at the start", 1, kEventDragBar, 0, 102.5f, 98.f, 1},
      {"upper arrow", 20, kEventDragBar, 0, 102.5f, 98.f, 19},
      {"bar below the thumb", 1, kEventPointer, 1, 102.5f, 40.f, 11},
      {"bar above the thumb", 50, kEventPointer, 1, 102.5f, 90.f, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vbar(100, 10, c.first);
    EXPECT_EQ(check(c.type, c.number, c.x, c.y), 0);
    EXPECT_EQ(tahb.TahbFirst(1), c.want);
    EXPECT_EQ(tahb.TahbLast(1), c.want + 9);
  }
}

TEST_F(Tahbar, EndPutsTheThumbAtTheLowerArrow) {
  vbar();
  check(kEventKey, 8);
  EXPECT_EQ(tahb.TahbLast(1), 100);
  // p = 5 + 90 * 0.7 = 68: thumb from 100 - 75 = 25 up to 32.
  EXPECT_NEAR(thumb(3), 25.f, 1e-4);
  EXPECT_NEAR(thumb(4), 32.f, 1e-4);
}

TEST_F(Tahbar, OtherKeyReturnsWithoutMove) {
  vbar(100, 10, 30);
  // Key 3 is none of the scrolling keys, so the list stays where it was.
  EXPECT_EQ(check(kEventKey, 3), 0);
  EXPECT_EQ(tahb.TahbFirst(1), 30);
}

TEST_F(Tahbar, ThumbDragInWholeItems) {
  vbar();
  // Given a known value here, so that the tests in and after the loop can see the flag come back
  // unchanged from the check.
  event.EventLive = false;
  // Press on the thumb, then three moves of 0.8 down and the release.
  dllscriptpointer(102.5f, 90.6f);
  dllscriptpointer(102.5f, 89.8f);
  dllscriptpointer(102.5f, 89.f);
  dllscriptrelease(102.5f, 89.f);
  // The press is at the thumb's centre, (87.9 + 94.9) / 2 = 91.4. One item is 0.7 units, so total
  // shifts of 0.8, 1.6 and 2.4 make 1, 2 and 3 whole items.
  int ich = check(kEventPointer, 1, 102.5f, 91.4f);
  int steps = 0;
  // Each pass stands for one item moved; the queued release ends the drag with 0.
  while (ich == 1) {
    ++steps;
    EXPECT_EQ(tahb.TahbFirst(1), steps + 1);
    EXPECT_TRUE(event.EventLive == false);
    fetahbarcheck(1, ich, 1);
  }
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(tahb.TahbFirst(1), 4);
  EXPECT_FALSE(event.EventLive);
}

TEST_F(Tahbar, SidewaysDriftIsIgnored) {
  vbar();
  // 1.5 a = 7.5 from the centre line 102.5: at 111 the moves do nothing.
  dllscriptpointer(111.f, 85.f);
  dllscriptpointer(111.f, 70.f);
  dllscriptrelease(111.f, 70.f);
  // The pointer is 111 - 102.5 = 8.5 units off the centre line, beyond the limit of 7.5. The drop
  // to 85 alone would otherwise have moved the list by 9 items.
  EXPECT_EQ(check(kEventPointer, 1, 102.5f, 91.4f), 0);
  EXPECT_EQ(tahb.TahbFirst(1), 1);
}

TEST_F(Tahbar, DragBeyondTheEndStopsAtTheLastPage) {
  vbar();
  // This lies 91.4 units below the press, about 130 items, and even below the bar itself; the
  // first item must still stop at 91.
  dllscriptpointer(102.5f, 0.f);
  dllscriptrelease(102.5f, 0.f);
  int ich = check(kEventPointer, 1, 102.5f, 91.4f);
  while (ich == 1) fetahbarcheck(1, ich, 1);
  EXPECT_EQ(tahb.TahbLast(1), 100);
  EXPECT_EQ(tahb.TahbFirst(1), 91);
}

TEST_F(Tahbar, WrongEventsAndNumbers) {
  vbar(100, 10, 30);
  // The messages go to the console without graphics.
  baskeys.GraphicsOn = false;
  // A button event is not one the check handles: it is reported, and the bar keeps its first item.
  EXPECT_EQ(check(kEventButton, 2), 0);
  EXPECT_NE(console().find("Bad input event:    1   2"), std::string::npos);
  EXPECT_EQ(tahb.TahbFirst(1), 30);
  int ich = 0;
  fetahbarcheck(5, ich, 1);
  EXPECT_NE(console().find("The identifier 5 is out of limits < 1, 4>"), std::string::npos);
  // The flag belongs to a shared block, so it is set back once the console has been read.
  baskeys.GraphicsOn = true;
}

TEST_F(Tahbar, DialogMakersAndTheFifthBar) {
  int id = dialog();
  units.ErrFlag = 0;
  for (int k = 0; k < 4; ++k)
    fequestabstahbarmake(id, 10.f + 10.f * k, 5.f, 5.f, 40.f, TahbVertical, 50, 5, 1, 1);
  EXPECT_EQ(tahb.TahbMax, 4);
  EXPECT_EQ(quest.QuestTahbTo(id), 4);
  // Bar 2 comes from k = 1, so its left edge is 10 + 10 = 20 units from the dialog's.
  EXPECT_NEAR(tahb.TahbRect(1, 2), quest.QuestXMin(id) + 20.f, 1e-4);
  EXPECT_NEAR(tahb.TahbRect(3, 1), quest.QuestYMin(id) + 5.f, 1e-4);
  EXPECT_EQ(units.ErrFlag, 0);
  // All four places are taken: a fifth bar is refused with ErrFlag set, and TahbMax stays 4.
  fequesttahbarmake(id, 60.f, 1, 5.f, 40.f, TahbVertical, 50, 5, 1, 1);
  EXPECT_EQ(tahb.TahbMax, 4);
  EXPECT_EQ(units.ErrFlag, 1);
  units.ErrFlag = 0;
  // Removing one bar does not renumber the others: bar 3 stays active under its own number until
  // the dialog is removed with all its bars.
  fequesttahbarremove(2);
  EXPECT_EQ(tahb.TahbState(2), 0);
  EXPECT_EQ(tahb.TahbState(3), 1);
  fequestremove(id);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(tahb.TahbState(n), 0) << n;
}
