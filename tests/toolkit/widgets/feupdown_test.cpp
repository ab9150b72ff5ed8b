#include <gtest/gtest.h>

#include "toolkit/widgets/feupdown.h"
#include "toolkit/widgets_scratch.h"

using namespace vorn;
using widgettest::Black;
using widgettest::Canvas;
using widgettest::Gray;
using widgettest::LightGray;
using widgettest::snap;
using widgettest::White;

namespace {

class Feupdown : public widgettest::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    face();
  }
  // Arrow I at pixel (100, 100) of WIDTH x HEIGHT pixels.
  void arrow(int i, int width, int height, const char* kind) {
    feupdownmake(i, 0, 100 * p, 100 * q, width * p, height * q, kind);
  }
  // Black pixels in pixel row Y (from the arrow's lower edge) across the face.
  int blackrow(int i, int y, const Canvas& c) const {
    float y0 = updownc.UpDownYMin(i) + y * q;
    return c.count(updownc.UpDownXMin(i), updownc.UpDownXMax(i), y0, y0, Black);
  }
  // First and last Black column of pixel row Y, from the arrow's left edge.
  void span(int i, int y, const Canvas& c, int& first, int& last) const {
    first = last = -1;
    int c0 = c.col(updownc.UpDownXMin(i));
    int r = c.row(updownc.UpDownYMin(i) + y * q);
    for (int col = c0; col <= c.col(updownc.UpDownXMax(i)); ++col)
      if (c.pixel(col, r) == Black) {
        if (first < 0) first = col - c0;
        last = col - c0;
      }
  }
};

}  // namespace

TEST_F(Feupdown, MakeGivesAnEvenWidthAndTheDirection) {
  struct Case {
    const char* kind;
    int width, pixels, state;
  };
  const Case cases[] = {{"up", 15, 16, 4}, {"up  ", 14, 14, -4 + 8}, {"down", 14, 14, -4}, {"Up", 7, 8, -4}, {"", 10, 10, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    updownc.UpDownEdw(1) = 7;
    arrow(1, c.width, 10, c.kind);
    EXPECT_EQ(std::lround((updownc.UpDownXMax(1) - updownc.UpDownXMin(1)) / p), c.pixels);
    EXPECT_EQ(updownc.UpDownState(1), c.state);
    EXPECT_EQ(updownc.UpDownEdw(1), 0);
  }
}

TEST_F(Feupdown, TriangleFromTheHeight) {
  // 14 pixels high: b = 3, a = 2. Up: base on row 3, apex on row 11; base from column 2 to 14.
  arrow(1, 16, 14, "up");
  feupdownoff(1);
  Canvas c = snap();
  int first, last;
  span(1, 3, c, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 14);
  EXPECT_EQ(blackrow(1, 2, c), 0);
  EXPECT_GT(blackrow(1, 11, c), 0);
  EXPECT_EQ(blackrow(1, 12, c), 0);
  span(1, 11, c, first, last);
  EXPECT_EQ(first, 8);  // the apex on the middle pixel
  EXPECT_EQ(last, 8);

  // Down, 9 pixels high: one pixel inside the face on every side, apex at the bottom.
  arrow(2, 16, 9, "down");
  feupdownoff(2);
  c = snap();
  span(2, 8, c, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 15);
  EXPECT_EQ(blackrow(2, 9, c), 0);
  EXPECT_EQ(blackrow(2, 0, c), 0);
  span(2, 1, c, first, last);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(last, 8);
}

TEST_F(Feupdown, LooksOfTheStates) {
  arrow(1, 16, 14, "up");
  float x1 = updownc.UpDownXMin(1), x2 = updownc.UpDownXMax(1), y1 = updownc.UpDownYMin(1), y2 = updownc.UpDownYMax(1);
  float ym = (y1 + y2) / 2;
  feupdownoff(1);
  Canvas off = snap();
  EXPECT_EQ(off.at(x1 - p, ym), White);
  EXPECT_EQ(off.at(x2 + p, ym), Gray);
  EXPECT_EQ(off.at(x1 + p, y1 + p), LightGray);
  feupdownon(1);
  EXPECT_EQ(updownc.UpDownState(1), 2);
  Canvas on = snap();
  EXPECT_EQ(on.at(x1 - 2 * p, ym), Gray);
  EXPECT_EQ(on.at(x2 + 2 * p, ym), White);
  EXPECT_EQ(on.at(x1 - p, ym), LightGray);
  // The pressed triangle is one pixel right and down.
  int first = -1;
  for (int col = on.col(x1); col <= on.col(x2) && first < 0; ++col)
    if (on.pixel(col, on.row(y1 + 2 * q)) == Black) first = col - on.col(x1);
  EXPECT_EQ(first, 3);
  feupdowndisable(1);
  EXPECT_EQ(updownc.UpDownState(1), 3);
  Canvas dis = snap();
  // Disabled looks released with its arrow grey: no black left on the face.
  EXPECT_EQ(dis.at(x1 + p, y1 + p), LightGray);
  EXPECT_EQ(dis.at(x1 - p, ym), White);
  EXPECT_EQ(dis.at(x2 + p, ym), Gray);
  EXPECT_EQ(dis.at((x1 + x2) / 2, y1 + 5 * q), Gray);
  EXPECT_EQ(dis.count(x1, x2, y1, y2, Black), 0);
  EXPECT_GT(off.count(x1, x2, y1, y2, Black), 0);
  feupdownclose(1);
  EXPECT_EQ(updownc.UpDownState(1), 4);
  Canvas closed = snap();
  EXPECT_EQ(closed.count(x1 - 2 * p, x2 + 2 * p, y1 - 2 * q, y2 + 2 * q, LightGray),
            (closed.col(x2 + 2 * p) - closed.col(x1 - 2 * p) + 1) * (closed.row(y1 - 2 * q) - closed.row(y2 + 2 * q) + 1));
  // A closed arrow released shows released.
  feupdownoff(1);
  EXPECT_EQ(snap().px, off.px);
}

TEST_F(Feupdown, ReleaseAndPressRedrawEvenInTheirState) {
  arrow(1, 16, 14, "down");
  feupdownoff(1);
  float x1 = updownc.UpDownXMin(1), y1 = updownc.UpDownYMin(1);
  auto scribble = [&] { fefillrectangle(x1, x1 + p, y1, y1 + q, 4, 0, 0, colors.ColorRed); };
  auto scribbled = [&] { return snap().at(x1, y1) == 0xFF0000u; };
  scribble();
  feupdownoff(1);
  EXPECT_FALSE(scribbled());
  feupdownon(1);
  scribble();
  feupdownon(1);
  EXPECT_FALSE(scribbled());
  EXPECT_EQ(updownc.UpDownState(1), -2);
  // Disabling or closing twice draws only once.
  feupdowndisable(1);
  scribble();
  feupdowndisable(1);
  feupdownopen(1, 3);
  EXPECT_TRUE(scribbled());
  feupdownclose(1);
  scribble();
  feupdownclose(1);
  EXPECT_TRUE(scribbled());
  EXPECT_EQ(updownc.UpDownState(1), -4);
  // Removed, the arrow loses its direction and nothing draws it.
  feupdownremove(1);
  EXPECT_EQ(updownc.UpDownState(1), 0);
  scribble();
  feupdownoff(1);
  feupdownon(1);
  feupdownopen(1, 1);
  feupdownremove(1);
  EXPECT_TRUE(scribbled());
  EXPECT_EQ(updownc.UpDownState(1), 0);
  // Codes outside 0 to 4 do nothing.
  arrow(2, 16, 14, "up");
  feupdownopen(2, 5);
  feupdownopen(2, -1);
  EXPECT_EQ(updownc.UpDownState(2), 4);
}

TEST_F(Feupdown, PressAndReleaseShowDeferredDrawingAtOnce) {
  ASSERT_TRUE(grc.OutputDeferred);
  arrow(1, 16, 14, "up");
  feupdownopen(1, 2);
  EXPECT_TRUE(grc.OutputDeferred);
  EXPECT_NE(snap(0).px, snap().px);  // the window lags behind
  feupdownon(1);
  EXPECT_TRUE(grc.OutputDeferred);
  EXPECT_EQ(snap(0).px, snap().px);
  feupdowndisable(1);
  EXPECT_NE(snap(0).px, snap().px);
  feupdownoff(1);
  EXPECT_EQ(snap(0).px, snap().px);
  EXPECT_TRUE(grc.OutputDeferred);
}
