/*
 * Checks a selection window, an outlined text whose face is White when selected and LightGray when
 * not, by its selw fields and its pixels. The state is 4 while the window is made or closed, 2
 * when drawn selected, 1 when drawn unselected and 0 after removal. Each test starts with
 * feselwmake, which sets the rectangle that the fixture's helpers read back for window 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/widgets/feselw.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::LightGray;
using widgettest::snap;
using widgettest::White;

namespace {

class Feselw : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    face();
  }
  float x1() const { return selw.SelwXMin(1); }
  float x2() const { return selw.SelwXMax(1); }
  float y1() const { return selw.SelwYMin(1); }
  float y2() const { return selw.SelwYMax(1); }
  // A pixel of the face clear of the text and the outline.
  std::uint32_t facepixel() const { return snap().at(x2() - 2.f, y1() + 2.f); }
};

}  // namespace

TEST_F(Feselw, MakeKeepsTheRectangleUnroundedAndCutsTheText) {
  // The dialog's corner is set by hand, so no dialog has to be opened; feselwmake adds it to the
  // relative position: 10.13 + 30.2 = 40.33.
  quest.QuestXMin(2) = 30.2f;
  quest.QuestYMin(2) = 40.1f;
  std::string text(90, 'w');
  feselwmake(1, 2, 10.13f, 20.17f, 50.05f, 7.03f, text);
  EXPECT_FLOAT_EQ(selw.SelwXMin(1), 40.33f);
  EXPECT_FLOAT_EQ(selw.SelwXMax(1), 10.13f + 50.05f + 30.2f);
  EXPECT_FLOAT_EQ(selw.SelwYMin(1), 60.27f);
  EXPECT_FLOAT_EQ(selw.SelwYMax(1), 20.17f + 7.03f + 40.1f);
  // Text has a fixed length of 80 characters: 90 are cut, and "short" is filled up with 75 blanks.
  EXPECT_EQ(selw.SelwText(1), std::string(80, 'w'));
  EXPECT_EQ(selw.SelwState(1), 4);
  feselwmake(2, 0, 1.f, 2.f, 3.f, 4.f, "short");
  EXPECT_EQ(selw.SelwText(2), "short" + std::string(75, ' '));
}

TEST_F(Feselw, StatesFacesAndGuards) {
  feselwmake(1, 0, 40.f, 60.f, 50.f, 7.f, "Line");
  // Changing a closed window does nothing and draws nothing.
  Canvas closed = snap();
  feselwchange(1);
  EXPECT_EQ(selw.SelwState(1), 4);
  EXPECT_EQ(snap().px, closed.px);

  feselwopen(1, true);
  EXPECT_EQ(selw.SelwState(1), 2);
  EXPECT_TRUE(selw.SelwOn(1));
  EXPECT_EQ(facepixel(), White);
  Canvas c = snap();
  EXPECT_EQ(c.at(x1(), (y1() + y2()) / 2), Black);  // outline
  EXPECT_EQ(c.at(x2(), (y1() + y2()) / 2), Black);
  // The strip is four characters wide for "Line" and starts inside the outline, whose Black pixels
  // would otherwise be counted as text.
  EXPECT_GT(c.count(x1() + 2.f, x1() + 2.f + 4 * grc.CharWidth, y1() + 1.f, y2() - 1.f, Black), 5);  // text
  // Kept as the reference: two changes in a row must bring back exactly this picture.
  Canvas on = c;

  feselwchange(1);
  EXPECT_EQ(selw.SelwState(1), 1);
  EXPECT_FALSE(selw.SelwOn(1));
  EXPECT_EQ(facepixel(), LightGray);
  feselwchange(1);
  EXPECT_EQ(snap().px, on.px);

  // On a selected window feselwon draws nothing.
  fefillrectangle(x2() - 3.f, x2() - 1.f, y1() + 1.f, y1() + 3.f, 4, 0, 0, colors.ColorRed);
  feselwon(1);
  // The red patch covers the point facepixel() samples, so any redrawing of the face would have
  // wiped it out, as feselwoff then does.
  EXPECT_EQ(facepixel(), 0xFF0000u);
  feselwoff(1);
  EXPECT_EQ(facepixel(), LightGray);
}

TEST_F(Feselw, ErasingReachesHalfAUnitBeyond) {
  // An unrounded rectangle, whose outline pixels lie up to half a pixel outside it.
  feselwmake(1, 0, 40.13f, 60.21f, 50.07f, 7.11f, "Line");
  feselwon(1);
  feselwclose(1);
  EXPECT_EQ(selw.SelwState(1), 4);
  EXPECT_TRUE(selw.SelwOn(1));  // closing keeps it
  Canvas c = snap();
  // Counts a margin of one unit on every side too; the total equals columns times rows only if no
  // outline pixel is left.
  EXPECT_EQ(c.count(x1() - 1.f, x2() + 1.f, y1() - 1.f, y2() + 1.f, LightGray),
            (c.col(x2() + 1.f) - c.col(x1() - 1.f) + 1) * (c.row(y1() - 1.f) - c.row(y2() + 1.f) + 1));
  feselwopen(1, false);
  feselwremove(1);
  EXPECT_EQ(selw.SelwState(1), 0);
  Canvas removed = snap();
  EXPECT_EQ(removed.count(x1() - 1.f, x2() + 1.f, y1() - 1.f, y2() + 1.f, Black), 0);
  // Calls with the number of a removed window must leave the canvas as it is, a second removal
  // included.
  feselwon(1);
  feselwoff(1);
  feselwremove(1);
  EXPECT_EQ(snap().px, removed.px);
}

TEST_F(Feselw, ActiveMarksUntilDrawnAgain) {
  feselwmake(1, 0, 40.f, 60.f, 50.f, 7.f, "Line");
  feselwoff(1);
  feselwactive(1);
  Canvas c = snap();
  // Marks sit in the four corners: Black half a unit in from both edges, but ended before 2.5
  // units along either edge.
  const float in = 0.5f, past = 2.5f;
  EXPECT_EQ(c.at(x1() + in, y1() + in), Black);
  EXPECT_EQ(c.at(x2() - in, y1() + in), Black);
  EXPECT_EQ(c.at(x2() - in, y2() - in), Black);
  EXPECT_EQ(c.at(x1() + in, y2() - in), Black);
  EXPECT_EQ(c.at(x1() + past, y1() + in), LightGray);
  EXPECT_EQ(c.at(x1() + in, y1() + past), LightGray);
  // Selecting draws the whole face again, which takes the marks away.
  feselwon(1);
  c = snap();
  EXPECT_EQ(c.at(x1() + in, y1() + in), White);
  EXPECT_EQ(c.at(x2() - in, y2() - in), White);
}
