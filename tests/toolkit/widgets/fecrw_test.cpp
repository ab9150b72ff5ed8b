#include <gtest/gtest.h>

#include <string>

#include "toolkit/widgets/fecrw.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::Gray;
using widgettest::LightGray;
using widgettest::snap;
using widgettest::White;

namespace {

class Fecrw : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    face();
  }
  // Box I of 15 x 15 pixels (or the given size) at pixel (100 + 40 i, 200).
  void box(int i, int group, const std::string& text, int size = 15) {
    cross.CrwGroup(i) = group;
    cross.CrwText(i) = text;
    cross.CrwText(i).resize(75, ' ');
    cross.CrwType(i) = text.rfind("##", 0) == 0 ? 2 : 1;
    fecrwmake(i, 0, (100 + 40 * i) * p, 200 * q, size * p, size * q);
  }
  float cx(int i) const { return (cross.CrwXMin(i) + cross.CrwXMax(i)) / 2; }
  float cy(int i) const { return (cross.CrwYMin(i) + cross.CrwYMax(i)) / 2; }
  // Scribbles red over the box, so that a call that draws nothing leaves the red.
  void scribble(int i) {
    fefillrectangle(cross.CrwXMin(i), cross.CrwXMax(i), cross.CrwYMin(i), cross.CrwYMax(i), 4, 0, 0, colors.ColorRed);
  }
  bool scribbled(int i) const { return snap().at(cx(i), cross.CrwYMin(i) + p) == 0xFF0000u; }
};

}  // namespace

TEST_F(Fecrw, GuardsSkipABoxAlreadyInItsState) {
  box(1, 0, "Label");
  fecrwon(1);
  EXPECT_EQ(cross.CrwState(1), 2);
  EXPECT_TRUE(cross.CrwOn(1));
  scribble(1);
  fecrwon(1);
  EXPECT_TRUE(scribbled(1));
  fecrwoff(1);
  EXPECT_FALSE(scribbled(1));
  EXPECT_FALSE(cross.CrwOn(1));
  scribble(1);
  fecrwoff(1);
  fecrwopen(1, false);
  EXPECT_TRUE(scribbled(1));
  fecrwclose(1);
  EXPECT_EQ(cross.CrwState(1), 4);
  scribble(1);
  fecrwclose(1);
  EXPECT_TRUE(scribbled(1));
  // A closed box opened checked shows checked.
  fecrwon(1);
  EXPECT_FALSE(scribbled(1));
  EXPECT_EQ(snap().at(cx(1) - 1.5f * p, cy(1) - 3 * p), Black);
  fecrwremove(1);
  EXPECT_EQ(cross.CrwState(1), 0);
  scribble(1);
  fecrwon(1);
  fecrwoff(1);
  fecrwremove(1);
  EXPECT_TRUE(scribbled(1));
  EXPECT_EQ(cross.CrwState(1), 0);
}

TEST_F(Fecrw, CheckBoxIsSunkenWhiteWithTheTick) {
  box(1, 0, "Label");
  fecrwoff(1);
  Canvas c = snap();
  float x1 = cross.CrwXMin(1), x2 = cross.CrwXMax(1), y1 = cross.CrwYMin(1), y2 = cross.CrwYMax(1);
  EXPECT_EQ(c.count(x1, x2, y1, y2, White), 16 * 16);
  EXPECT_EQ(c.at(x1 - p, cy(1)), Gray);       // the closed line
  EXPECT_EQ(c.at(x1 - 2 * p, cy(1)), Gray);   // upper and left band
  EXPECT_EQ(c.at(x2 + 2 * p, cy(1)), White);  // lower and right band
  EXPECT_EQ(c.at(cx(1), y2 + 2 * p), Gray);
  EXPECT_EQ(c.at(cx(1), y1 - 2 * p), White);
  EXPECT_EQ(c.at(x2 + 3 * p, cy(1)), LightGray);

  fecrwon(1);
  c = snap();
  // The tick of a 15-pixel box: (1.5, 7.5), (5, 1.5), (13.5, 13.5), (5, 5) pixels from the corner.
  EXPECT_EQ(c.at(x1 + 5 * p, y1 + 3 * p), Black);
  EXPECT_EQ(c.at(x1 + 3 * p, y1 + 6 * p), Black);
  EXPECT_EQ(c.at(x1 + 11 * p, y1 + 11 * p), Black);
  EXPECT_EQ(c.at(x1 + 5 * p, y1 + 10 * p), White);  // above the inner edge
  EXPECT_EQ(c.at(x1 + 12 * p, y1 + 3 * p), White);
  EXPECT_EQ(c.at(x1, y2), White);

  // Closing erases one unit beyond the square.
  fecrwclose(1);
  c = snap();
  EXPECT_EQ(c.count(x1 - 1.f, x2 + 1.f, y1 - 1.f, y2 + 1.f, LightGray),
            (c.col(x2 + 1.f) - c.col(x1 - 1.f) + 1) * (c.row(y1 - 1.f) - c.row(y2 + 1.f) + 1));
  // Opened again unchecked, it shows unchecked.
  fecrwopen(1, false);
  EXPECT_EQ(snap().count(x1, x2, y1, y2, White), 16 * 16);
}

TEST_F(Fecrw, RadioBoxRaisedAndPushedInWithTheWhiteDot) {
  box(1, 1, "Choice");
  float x1 = cross.CrwXMin(1), x2 = cross.CrwXMax(1), y1 = cross.CrwYMin(1), y2 = cross.CrwYMax(1);
  fecrwoff(1);
  Canvas off = snap();
  EXPECT_EQ(off.at(cx(1), cy(1)), LightGray);
  EXPECT_EQ(off.at(x1 - p, cy(1)), White);  // raised: light upper and left band
  EXPECT_EQ(off.at(x2 + p, cy(1)), Gray);
  EXPECT_EQ(off.at(cx(1), y2 + 2 * p), White);
  EXPECT_EQ(off.at(cx(1), y1 - 2 * p), Gray);
  fecrwon(1);
  Canvas on = snap();
  EXPECT_EQ(on.at(x1 - 2 * p, cy(1)), Gray);  // pushed in: the colours exchanged, one pixel wide
  EXPECT_EQ(on.at(x2 + 2 * p, cy(1)), White);
  EXPECT_EQ(on.at(x1 - p, cy(1) + 3 * p), LightGray);
  // The dot of radius 2 units (5.7 pixels) at the centre.
  EXPECT_EQ(on.at(cx(1), cy(1)), White);
  EXPECT_EQ(on.at(cx(1) + 1.5f, cy(1)), White);
  EXPECT_EQ(on.at(cx(1) + 1.5f, cy(1) + 1.5f), LightGray);
  // Both looks cover the same area: nothing of the raised look is left.
  for (float x : {x1 - 2 * p, x2 + 2 * p})
    for (float y : {y1 - 2 * p, y2 + 2 * p}) EXPECT_NE(on.at(x, y), LightGray);
  EXPECT_EQ(on.at(x1 - 3 * p, cy(1)), LightGray);
}

TEST_F(Fecrw, SymbolBoxes) {
  struct Symbol {
    const char* text;
    float dx, dy;  // a pixel of the symbol, from the square's lower-left corner, in pixels
    std::uint32_t off, on;
  };
  // 25 x 25 pixel boxes; P is about a third of a unit.
  const Symbol cases[] = {
      {"##X", 12.5f, 8.f, White, White},   // the arrow's shaft
      {"##X", 12.5f, 20.f, White, White},  // its head, below the tip 1 unit under the top
      {"##P", 12.5f, 12.5f, White, White},
      {"##P", 5.f, 12.5f, White, White},
      {"##D", 10.f, 3.f, Black, Black},     // base line
      {"##D", 2.f, 12.f, Black, Black},     // the first, tall tick
      {"##S", 12.f, 2.f, Black, Black},
  };
  for (const Symbol& s : cases) {
    SCOPED_TRACE(std::string(s.text) + " at " + std::to_string(s.dx) + ", " + std::to_string(s.dy));
    box(1, 3, s.text, 25);
    fecrwoff(1);
    EXPECT_EQ(snap().at(cross.CrwXMin(1) + s.dx * p, cross.CrwYMin(1) + s.dy * p), s.off);
    fecrwon(1);
    EXPECT_EQ(snap().at(cross.CrwXMin(1) + s.dx * p, cross.CrwYMin(1) + s.dy * p), s.on);
    fecrwremove(1);
  }
  // The "X" arrow: neither the shaft's sides nor the head's outer corners are filled White.
  box(1, 3, "##X", 25);
  fecrwoff(1);
  Canvas c = snap();
  float x1 = cross.CrwXMin(1), y1 = cross.CrwYMin(1);
  EXPECT_EQ(c.at(x1 + 12.5f * p + 4 * p, y1 + 8 * p), LightGray);
  EXPECT_EQ(c.at(x1 + 12.5f * p + 2 * p, y1 + 8 * p), Black);  // outline
  // The "S" arrow rises to its head near the upper right.
  box(2, 3, "##S", 25);
  fecrwoff(2);
  c = snap();
  EXPECT_GT(c.count(cross.CrwXMax(2) - 10 * p, cross.CrwXMax(2) - 6 * p, cross.CrwYMax(2) - 6 * p,
                    cross.CrwYMax(2) - 2 * p, Black),
            3);
}

TEST_F(Fecrw, OtherSymbolsAreLettersBlackThenWhite) {
  box(1, 2, "##A", 25);
  float x1 = cross.CrwXMin(1), x2 = cross.CrwXMax(1), y1 = cross.CrwYMin(1), y2 = cross.CrwYMax(1);
  fecrwoff(1);
  Canvas off = snap();
  int blackoff = off.count(x1, x2, y1, y2, Black), whiteoff = off.count(x1, x2, y1, y2, White);
  fecrwon(1);
  Canvas on = snap();
  int blackon = on.count(x1, x2, y1, y2, Black), whiteon = on.count(x1, x2, y1, y2, White);
  EXPECT_GT(blackoff, 5);
  EXPECT_EQ(whiteoff, 0);
  EXPECT_EQ(blackon, 0);
  EXPECT_GT(whiteon, 5);
}

TEST_F(Fecrw, SymbolLabelLeavesACheckBoxPlain) {
  box(1, 0, "##X");
  box(2, 0, "Plain");
  fecrwon(1);
  fecrwon(2);
  Canvas c = snap();
  float shift = cross.CrwXMin(2) - cross.CrwXMin(1);
  int differ = 0;
  for (float dx = -3 * p; dx <= 18 * p; dx += p)
    for (float dy = -3 * p; dy <= 18 * p; dy += q)
      differ += c.at(cross.CrwXMin(1) + dx, cross.CrwYMin(1) + dy) != c.at(cross.CrwXMin(1) + shift + dx, cross.CrwYMin(1) + dy);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(c.at(cross.CrwXMin(1) + 5 * p, cross.CrwYMin(1) + 3 * p), Black);  // the tick
}

TEST_F(Fecrw, MakeRoundsAndPlacesInTheDialog) {
  quest.QuestXMin(3) = 30.2f;
  quest.QuestYMin(3) = 40.1f;
  fecrwmake(5, 3, 10.1f, 12.2f, 5.f, 5.f);
  EXPECT_FLOAT_EQ(cross.CrwXMin(5), fexpixround(10.1f) + fexpixround(30.2f));
  EXPECT_FLOAT_EQ(cross.CrwXMax(5), fexpixround(15.1f) + fexpixround(30.2f));
  EXPECT_FLOAT_EQ(cross.CrwYMin(5), feypixround(12.2f) + feypixround(40.1f));
  EXPECT_FLOAT_EQ(cross.CrwYMax(5), feypixround(17.2f) + feypixround(40.1f));
  EXPECT_EQ(cross.CrwState(5), 4);
  EXPECT_FALSE(cross.CrwOn(5));
}
