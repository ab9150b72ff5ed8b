/*
 * Checks how the current item context, the first and last indices of each widget kind plus focus,
 * event and check words, is saved to numbered slots and loaded back. The fixture writes distinct
 * values into the global blocks, takes a snapshot, switches slots and compares snapshots. The
 * blocks are shared by the whole program, so they are reset before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/fepc.h"
#include "toolkit/dialogs/fefrtochange.h"
#include "toolkit/quest.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;

namespace {

class Fefrtochange : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    eventtest::reseteventside();
    resetquest();
  }
  // A context in which every word has a value of its own, from BASE up.
  static void fill(int base) {
    // The 29 words get consecutive values, 10 to 38 for base 10, so two words swapped by a load
    // would show up in the comparison.
    int v = base;
    for (int* w : words()) *w = v++;
    event.EventReportMouse = event.EventLive = true;
    event.EventReportKeys = event.EventBusyCursor = false;
  }
  // One list of pointers serves both writing and reading, so a word added here is filled and
  // compared at once.
  static std::vector<int*> words() {
    return {&but.ButtonFr, &but.ButtonMax, &edw.EdwFr, &edw.EdwMax, &cross.CrwFr, &cross.CrwMax,
            &selw.SelwFr, &selw.SelwMax, &updownc.UpDownFr, &updownc.UpDownMax, &tahb.TahbFr, &tahb.TahbMax,
            &sbw.SbwFr, &sbw.SbwMax, &quest.EscButton, &quest.OkButton, &quest.QuestEdwOpen,
            &quest.QuestEdwFocus, &quest.QuestSelwFocus, &quest.QuestSelwPrev, &quest.QuestSelwGroup,
            &quest.QuestSelwAnchor, &sbw.SbwActive, &event.EventType, &event.EventNumber,
            &event.EventNumberAbs, &event.CheckType, &event.CheckNumber, &event.CheckNumberAbs};
  }
  // The four flags go last, as 0 or 1, because the pointer list holds int words alone.
  static std::vector<int> values() {
    std::vector<int> out;
    for (int* w : words()) out.push_back(*w);
    out.push_back(event.EventReportMouse);
    out.push_back(event.EventReportKeys);
    out.push_back(event.EventLive);
    out.push_back(event.EventBusyCursor);
    return out;
  }
};

}  // namespace

TEST_F(Fefrtochange, SaveAndLoadEveryWordOfTheContext) {
  fill(10);
  auto first = values();
  fefrtochange(3, 0);
  fill(100);
  // fill gives the flags the same values each time, so they are inverted here; otherwise a flag
  // that was not loaded would go unnoticed.
  event.EventReportMouse = event.EventLive = false;
  event.EventReportKeys = event.EventBusyCursor = true;
  auto second = values();
  // Saves the second context in slot 5, then loads slot 3, which holds the first.
  fefrtochange(5, 3);
  EXPECT_EQ(values(), first);
  // Loading also names the focused edit window as the caret's, the active and the drawn one.
  EXPECT_EQ(edwa.CaretEdw, quest.QuestEdwFocus);
  EXPECT_EQ(edwa.EdwActive, quest.QuestEdwFocus);
  EXPECT_EQ(edwa.EdwDrawn, quest.QuestEdwFocus);
  fefrtorefresh(5);
  EXPECT_EQ(values(), second);
  // Slot 0 on either side is neither saved nor loaded.
  fefrtochange(0, 0);
  EXPECT_EQ(values(), second);
}

TEST_F(Fefrtochange, AllItemsOrNone) {
  fill(10);
  int esc = quest.EscButton;
  fefrtorefresh(0);
  // Copied after the refresh, so the pairs hold the new limits and not the filled values.
  const int all[7][2] = {{but.ButtonFr, but.ButtonMax}, {edw.EdwFr, edw.EdwMax}, {cross.CrwFr, cross.CrwMax},
                         {selw.SelwFr, selw.SelwMax}, {updownc.UpDownFr, updownc.UpDownMax},
                         {tahb.TahbFr, tahb.TahbMax}, {sbw.SbwFr, sbw.SbwMax}};
  const int limits[7] = {100, 100, 200, 200, 50, 4, 5};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(all[k][0], 1) << k;
    EXPECT_EQ(all[k][1], limits[k]) << k;
  }
  EXPECT_EQ(quest.EscButton, esc);  // the other words stay
  // A last index of 0 below a first index of 1 is an empty run.
  fefrtorefresh(-1);
  EXPECT_EQ(but.ButtonFr, 1);
  EXPECT_EQ(but.ButtonMax, 0);
  EXPECT_EQ(sbw.SbwMax, 0);
  EXPECT_EQ(quest.EscButton, esc);
}
