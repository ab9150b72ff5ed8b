/*
 * Checks that removing a dialog takes its widgets with it and gives back the screen and the caret
 * below. The widgets are appended to the current ranges and recorded in the dialog's slot, then
 * fequestremove runs and the states and whole pictures are compared with those taken before. The
 * second test stacks two dialogs to follow the focus and caret from the outer one to the inner and
 * back.
 */
#include <gtest/gtest.h>

#include "toolkit/widgets/fecrw.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/widgets/feedw.h"
#include "toolkit/dialogs/fequest.h"
#include "toolkit/widgets/feselw.h"
#include "toolkit/widgets/feupdown.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::snap;

namespace {

class WidgetRemoval : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    fefillrectangle(0.f, 279.4f, 0.f, 209.f, 4, 0, 0, colors.ColorBlack);
  }
  // One widget of every kind of this family on line-sized places of quest ID.
  void widgets(int id) {
    // Each widget takes the number just past the current last one, and the slot's last number
    // moves along with it, so the range and the slot agree.
    int e = ++edw.EdwMax, c = ++cross.CrwMax, s = ++selw.SelwMax;
    quest.QuestEdwTo(id) = e;
    quest.QuestCrwTo(id) = c;
    quest.QuestSelwTo(id) = s;
    feedwmake(e, id, 5.f, 30.f, 40.f, 7.f);
    // Three letters and 253 blanks make a field of 256 characters; the text ends after 3, which is
    // the caret position expected later.
    edw.EdwText(e) = "abc" + std::string(253, ' ');
    feedwopen(e);
    cross.CrwGroup(c) = 0;
    fecrwmake(c, id, 5.f, 20.f, 5.f, 5.f);
    fecrwopen(c, true);
    feselwmake(s, id, 5.f, 10.f, 40.f, 7.f, "Line");
    feselwopen(s, false);
    int u = ++updownc.UpDownMax;
    quest.QuestUpDownTo(id) = u;
    feupdownmake(u, id, 50.f, 30.f, 4.f, 3.f, "up");
    feupdownopen(u, 1);
  }
};

}  // namespace

TEST_F(WidgetRemoval, RemovingADialogRemovesItsWidgets) {
  auto before = snap().px;
  fequestcreate(1, 20.f, 20.f, 150.f, 0, 5, "Widgets", 0, colors.ColorLightGray, 0, 0);
  widgets(1);
  fequestremove(1);
  EXPECT_EQ(edw.EdwState(1), 0);
  EXPECT_EQ(cross.CrwState(1), 0);
  EXPECT_FALSE(cross.CrwOn(1));
  EXPECT_EQ(selw.SelwState(1), 0);
  EXPECT_EQ(updownc.UpDownState(1), 0);
  EXPECT_EQ(snap().px, before);
}

TEST_F(WidgetRemoval, CaretOfTheDialogBelowIsHiddenAndComesBack) {
  fequestcreate(1, 10.f, 10.f, 120.f, 0, 5, "Outer", 0, colors.ColorLightGray, 0, 0);
  widgets(1);
  // Window 1 has the focus and its caret at the end of its text.
  quest.QuestEdwFocus = 1;
  fedrtx(1, 0, 1);
  ASSERT_EQ(edwa.CaretEdw, 1);
  auto withcaret = snap().px;
  // The first call takes the caret off for the reference picture and the second puts it back, so
  // the inner dialog opens over a window whose caret is showing.
  fezmenkurzor();
  auto nocaret = snap();
  fezmenkurzor();

  fequestcreate(2, 150.f, 100.f, 90.f, 0, 2, "Inner", 0, colors.ColorLightGray, 0, 0);
  EXPECT_EQ(edwa.CaretEdw, 0);
  // The outer dialog used edit window 1, so the inner one's range begins at 2.
  EXPECT_EQ(edw.EdwFr, 2);
  // The outer window shows no caret while the inner dialog is open.
  auto inner = snap();
  // Only the rectangle of window 1 is compared, pixel by pixel, since the inner dialog changes the
  // picture elsewhere.
  for (float x = edw.EdwXMin(1); x <= edw.EdwXMax(1); x += p)
    for (float y = edw.EdwYMin(1); y <= edw.EdwYMax(1); y += q) ASSERT_EQ(inner.at(x, y), nocaret.at(x, y));

  fequestremove(2);
  EXPECT_EQ(quest.QuestEdwFocus, 1);
  EXPECT_EQ(edwa.CaretEdw, 1);
  EXPECT_EQ(edwa.CaretPos, 3);
  EXPECT_EQ(snap().px, withcaret);
  fequestremove(1);
}
