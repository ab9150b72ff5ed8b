/*
 * Draws white arrows on a black rectangle and reads pixels back to check which ends carry a head,
 * how long it is and what a line of no length leaves. The table test paints the rectangle black
 * again before each case, so an earlier arrow cannot colour a later probe point.
 */
#include <gtest/gtest.h>

#include "toolkit/draw/fearrow.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::snap;
using widgettest::White;

namespace {

class Fearrow : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    fefillrectangle(10.f, 120.f, 10.f, 120.f, 4, 0, 0, colors.ColorBlack);
  }
};

struct HeadCase {
  const char* name;
  float x1, y1, x2, y2;
  int mode;
  float x, y;  // a point of the canvas
  bool white;  // covered by the arrow
};

}  // namespace

// Heads: tip at the line's end, the other corners 3 units (2 for a line of at most 5) from it,
// 30 degrees either side; 3 cos 30 = 2.598, 3 sin 30 = 1.5, 2 cos 30 = 1.732.
TEST_F(Fearrow, HeadsByMode) {
  // The first head runs from its tip at x = 40 back to 37.4. At x = 38 its half height is 2 tan 30
  // = 1.15, so 0.6 above the line is white and 1.6 above is black. The short line's head ends at
  // 24 - 1.732 = 22.27, so 21.8 stays black, though a head 3 long would cover it.
  const HeadCase cases[] = {
      {"head at the end", 20, 50, 40, 50, 2, 38.0f, 50.6f, true},
      {"above the head's edge", 20, 50, 40, 50, 2, 38.0f, 51.6f, false},
      {"no head at the start", 20, 50, 40, 50, 2, 22.0f, 50.6f, false},
      {"mode 3: head at the start", 20, 50, 40, 50, 3, 22.0f, 50.6f, true},
      {"mode 3: none at the end", 20, 50, 40, 50, 3, 38.0f, 50.6f, false},
      {"mode 1: at the start", 20, 50, 40, 50, 1, 22.0f, 49.4f, true},
      {"mode 1: at the end", 20, 50, 40, 50, 1, 38.0f, 49.4f, true},
      {"mode 0: none", 20, 50, 40, 50, 0, 38.0f, 50.6f, false},
      {"the line itself", 20, 50, 40, 50, 0, 30.0f, 50.0f, true},
      {"short line: head 2 long", 20, 50, 24, 50, 2, 22.8f, 50.3f, true},
      {"short line: not 3 long", 20, 50, 24, 50, 2, 21.8f, 50.3f, false},
      {"upwards", 60, 20, 60, 40, 2, 60.6f, 38.0f, true},
      {"upwards, beside the head", 60, 20, 60, 40, 2, 61.6f, 38.0f, false},
      {"diagonal tip", 100, 100, 110, 110, 2, 109.2f, 108.9f, true},
  };
  for (const HeadCase& c : cases) {
    SCOPED_TRACE(c.name);
    fefillrectangle(10.f, 120.f, 10.f, 120.f, 4, 0, 0, colors.ColorBlack);
    fearrow(c.x1, c.y1, c.x2, c.y2, colors.ColorWhite, c.mode);
    EXPECT_EQ(snap().at(c.x, c.y), c.white ? White : Black);
  }
}

// Equal ends give no direction to turn a head to, so even mode 1 leaves no white.
TEST_F(Fearrow, PointArrowHasNoHead) {
  fearrow(50.f, 50.f, 50.f, 50.f, colors.ColorWhite, 1);
  Canvas c = snap();
  EXPECT_EQ(c.count(48.f, 52.f, 48.f, 52.f, White), 0);
}
