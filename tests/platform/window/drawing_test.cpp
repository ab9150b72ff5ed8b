#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/drawing.h"
#include "platform/strings/fixedstrings.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::pixels;

namespace {

bool blackat(float x, float y) {
  int r, g, b;
  igrgetpixelrgb(x, y, r, g, b);
  return r == 0 && g == 0 && b == 0;
}

class Drawing : public windowtest::WindowTest {};

}  // namespace

TEST_F(Drawing, CanvasUnitsFollowTheWindowSize) {
  start(400, 300);
  EXPECT_EQ(w95.WindowWidth, 400);
  EXPECT_EQ(w95.WindowHeight, 300);
  EXPECT_FLOAT_EQ(worksp.XMaxBasWin, 279.4f);
  EXPECT_FLOAT_EQ(worksp.YMaxBasWin, 279.4f * 300 / 400);
  EXPECT_FLOAT_EQ(worksp.PixelWidth, 279.4f / 400);
  EXPECT_FLOAT_EQ(worksp.PixelHeight, worksp.PixelWidth);
  EXPECT_TRUE(grc.OutputDeferred);
  EXPECT_TRUE(baskeys.GraphicsOn);
  EXPECT_EQ(idel(w95.BitmapName(1)), 7);
  EXPECT_EQ(w95.BitmapName(1).substr(0, 7), "Screen1");
  // The named colours: number and palette colour.
  ASSERT_EQ(colors.NColorNames, 13);
  struct Named {
    const char* name;
    std::uint32_t rgb;
  } named[] = {{"Black", 0x000000}, {"White", 0xFFFFFF}, {"Gray", 0x808080}, {"LightGray", 0xC0C0C0},
               {"Red", 0xFF0000},   {"Green", 0x00FF00}, {"Yellow", 0xFFFF00}, {"LightYellow", 0xFFFF00},
               {"Blue", 0x0000FF},  {"Cyan", 0x00FFFF},  {"Purple", 0x800080}};
  for (const auto& n : named) {
    int found = 0;
    for (int i = 1; i <= 13; ++i)
      if (eqigcase(colors.ColorNames(i), n.name)) found = i;
    ASSERT_GT(found, 0) << n.name;
    EXPECT_EQ(kitpalette(colors.ColorNumbers(found)), n.rgb) << n.name;
  }
}

TEST_F(Drawing, PixelRoundingAndTextWidths) {
  start(400, 300);
  const float p = 279.4f / 400;  // 0.6985
  EXPECT_FLOAT_EQ(fexpixround(1.0f), p);
  EXPECT_FLOAT_EQ(fexpixround(-1.0f), -p);
  EXPECT_FLOAT_EQ(feypixround(10.0f), 14 * p);  // 10 / 0.6985 = 14.32
  EXPECT_FLOAT_EQ(fexpixround(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(fetxlength("abc   "), 3 * 2.1f);
  for (const char* t : {"", "x", "ten chars!", "with trailing   "})
    EXPECT_EQ(felengthtx(fetxlength(t)), idel(t)) << t;
  EXPECT_EQ(felengthtx(5.1f), 2);  // 5.1 / 2.1 = 2.43
  // "abcd" at (50, 60): left = 72 p - p, right = nint((71 p + 8.4) / p) p + p = 83 p + p;
  // d = nint(2.1 / p) p + nint(0.15 / p) p + p = 3 p + 0 + p.
  float xmin, xmax, ymin, ymax, xa, ya, xb, yb;
  fegettextrectangle(50.f, 60.f, "abcd", "L", xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  EXPECT_NEAR(xmin, 71 * p, 1e-4);
  EXPECT_NEAR(xmax, 84 * p, 1e-4);
  EXPECT_NEAR(ymin, 86 * p - 4 * p, 1e-4);  // round(60) = 86 p
  EXPECT_NEAR(ymax, 86 * p + 4 * p, 1e-4);
  EXPECT_FLOAT_EQ(xa, 50.f);
  EXPECT_FLOAT_EQ(ya, 60.f);
  EXPECT_FLOAT_EQ(xb, xmax);
  EXPECT_FLOAT_EQ(yb, 60.f);
  // "C": the left edge moves by half the width (4.2) before rounding: nint(45.8 / p) = 66.
  fegettextrectangle(50.f, 60.f, "abcd", "C", xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  EXPECT_NEAR(xmin, 65 * p, 1e-4);
  // "R": the text ends at x; its left edge moves by the whole width: nint(41.6 / p) = 60.
  fegettextrectangle(50.f, 60.f, "abcd", "R", xmin, xmax, ymin, ymax, xa, ya, xb, yb);
  EXPECT_NEAR(xmin, 59 * p, 1e-4);
  EXPECT_LE(xmax, 50.f + 2 * p);
}

TEST_F(Drawing, DashedPolylineCarriesItsPatternAcrossVertices) {
  start(800, 600);  // pixels of 0.35 units, fine against the 1.0 and 2.0 pattern
  felinetype(2);
  // Dash 20..22, then a gap of which 1.0 is left at the vertex; down the second segment the gap
  // ends at 99, a dash runs to 97, a gap to 95. A pattern restarted at the vertex would give a
  // dash from 100 to 98 and a gap from 98 to 96.
  float x[3] = {20.f, 23.f, 23.f}, y[3] = {100.f, 100.f, 90.f};
  fepolyline(3, x, y, colors.ColorBlack);
  EXPECT_TRUE(blackat(21.f, 100.f));
  EXPECT_FALSE(blackat(22.6f, 100.f));
  EXPECT_FALSE(blackat(23.f, 99.5f));
  EXPECT_TRUE(blackat(23.f, 98.f));
  EXPECT_TRUE(blackat(23.f, 97.5f));
  EXPECT_FALSE(blackat(23.f, 96.f));
  EXPECT_TRUE(blackat(23.f, 94.f));
  // Line type 3: dashes and gaps of 1.0.
  felinetype(3);
  float x3[2] = {20.f, 30.f}, y3[2] = {50.f, 50.f};
  fepolyline(2, x3, y3, colors.ColorBlack);
  EXPECT_TRUE(blackat(20.5f, 50.f));
  EXPECT_FALSE(blackat(21.5f, 50.f));
  EXPECT_TRUE(blackat(22.5f, 50.f));
}

TEST_F(Drawing, DottedLinesPutADotEveryThreeOrTwoPixels) {
  start(400, 300);
  for (int type : {4, 5}) {
    int spacing = type == 4 ? 3 : 2;
    float y = type == 4 ? 80.f : 60.f;
    felinetype(type);
    float x[2] = {10.f, 30.f}, yy[2] = {y, y};
    fepolyline(2, x, yy, colors.ColorBlack);
    int c0, r, c1, r1;
    igrunitstopixels(10.f, y, c0, r);
    igrunitstopixels(30.f, y, c1, r1);
    int dots = 0;
    for (int c = c0 - 2; c <= c1 + 2; ++c) {
      float px, py;
      igrunitsfrompixels(c, r, px, py);
      bool black = blackat(px, py);
      bool expected = c >= c0 && c <= c1 && (c - c0) % spacing == 0 && c - c0 <= (c1 - c0) / spacing * spacing;
      EXPECT_EQ(black, expected) << "type " << type << " column " << c;
      dots += black;
    }
    EXPECT_EQ(dots, (c1 - c0) / spacing + 1);
  }
}

TEST_F(Drawing, ExclusiveOrDrawnTwiceLeavesTheCanvasAsItWas) {
  start(400, 300);
  fefillrectangle(10.f, 150.f, 10.f, 150.f, 4, 0, 0, colors.ColorRed);
  feoutst(0, 20.f, 100.f, "Some text", "L", colors.ColorBlack);
  fereleaseoutput();
  auto before = pixels(w95.CanvasBitmap);
  ASSERT_EQ(before, pixels(0));
  float x[4] = {5.f, 120.f, 200.f, 30.f}, y[4] = {5.f, 170.f, 20.f, 60.f};
  feplotmode("E");
  for (int pass = 1; pass <= 2; ++pass) {
    fepolyline(4, x, y, colors.ColorGreen);
    fecircle(100.f, 100.f, 30.f, colors.ColorBlue);
    feoutst(0, 25.f, 100.f, "xor", "L", colors.ColorWhite);
    if (pass == 1) {
      EXPECT_NE(pixels(w95.CanvasBitmap), before);
    }
  }
  feplotmode("N");
  EXPECT_EQ(pixels(w95.CanvasBitmap), before);
  EXPECT_EQ(pixels(0), before);
}

TEST_F(Drawing, DeferredDrawingReachesTheWindowOnlyAtRelease) {
  start(400, 300);
  ASSERT_TRUE(grc.OutputDeferred);
  auto window = pixels(0);
  float x[2] = {10.f, 200.f}, y[2] = {10.f, 150.f};
  fepolyline(2, x, y, colors.ColorBlack);
  fefillrectangle(50.f, 60.f, 50.f, 60.f, 4, 0, 0, colors.ColorRed);
  EXPECT_EQ(pixels(0), window);
  EXPECT_NE(pixels(w95.CanvasBitmap), window);
  fedeferoutput();  // no nesting: a second deferral changes nothing
  fereleaseoutput();
  EXPECT_FALSE(grc.OutputDeferred);
  EXPECT_EQ(pixels(0), pixels(w95.CanvasBitmap));
  EXPECT_NE(pixels(0), window);
  // Not deferred: the window and its copy stay equal after every primitive.
  fecircle(150.f, 100.f, 20.f, colors.ColorBlue);
  feoutst(0, 10.f, 180.f, "text on the window", "L", colors.ColorBlack);
  float xs[1] = {5.f}, ys[1] = {5.f}, xe[1] = {250.f}, ye[1] = {200.f};
  int cs[1] = {colors.ColorGreen};
  fedrawsegments(1, xs, ys, xe, ye, cs);
  EXPECT_EQ(pixels(0), pixels(w95.CanvasBitmap));
}

TEST_F(Drawing, CentredTextMovesLeftByHalfItsWidth) {
  start(400, 300);
  const char* text = "ABCDEFGHIJ";
  feoutst(0, 100.f, 100.f, text, "C", colors.ColorBlack);
  auto centred = pixels(w95.CanvasBitmap);
  fefillrectangle(0.f, 279.4f, 0.f, 210.f, 4, 0, 0, colors.ColorWhite);
  feoutst(0, 100.f - 5 * grc.CharWidth, 100.f, text, "L", colors.ColorBlack);
  EXPECT_EQ(pixels(w95.CanvasBitmap), centred);
  fefillrectangle(0.f, 279.4f, 0.f, 210.f, 4, 0, 0, colors.ColorWhite);
  feoutst(0, 100.f + 5 * grc.CharWidth, 100.f, text, "R", colors.ColorBlack);
  EXPECT_EQ(pixels(w95.CanvasBitmap), centred);
  // Trailing blanks are not drawn and do not move a centred text.
  fefillrectangle(0.f, 279.4f, 0.f, 210.f, 4, 0, 0, colors.ColorWhite);
  feoutst(0, 100.f, 100.f, "ABCDEFGHIJ      ", "C", colors.ColorBlack);
  EXPECT_EQ(pixels(w95.CanvasBitmap), centred);
}

TEST_F(Drawing, RectangleOutlineAndFillCoverTheSameEdges) {
  start(400, 300);
  fefillrectangle(20.f, 40.f, 20.f, 40.f, 0, 0, 0, colors.ColorBlack);
  EXPECT_TRUE(blackat(20.f, 30.f));
  EXPECT_TRUE(blackat(40.f, 30.f));
  EXPECT_TRUE(blackat(30.f, 40.f));
  EXPECT_FALSE(blackat(30.f, 30.f));
  auto outline = pixels(w95.CanvasBitmap);
  fefillrectangle(20.f, 40.f, 20.f, 40.f, 4, 0, 0, colors.ColorBlack);
  EXPECT_TRUE(blackat(30.f, 30.f));
  // The fill adds only inner pixels: every outline pixel is still black, none outside is.
  auto filled = pixels(w95.CanvasBitmap);
  int w = w95.WindowWidth;
  int c1, r1, c2, r2;
  igrunitstopixels(20.f, 40.f, c1, r1);
  igrunitstopixels(40.f, 20.f, c2, r2);
  for (size_t i = 0; i < filled.size(); ++i) {
    int c = static_cast<int>(i % w), row = w95.WindowHeight - 1 - static_cast<int>(i / w);
    bool inside = c >= c1 && c <= c2 && row <= r1 && row >= r2;
    if (outline[i] == 0) {
      EXPECT_EQ(filled[i], 0u);
    }
    EXPECT_EQ(filled[i] == 0, inside) << c << " " << row;
  }
}

TEST_F(Drawing, NothingIsDrawnWithoutGraphics) {
  float x[2] = {0.f, 10.f}, y[2] = {0.f, 10.f};
  fepolyline(2, x, y, 0);
  feoutst(0, 1.f, 1.f, "x", "L", 0);
  fereleaseoutput();
  EXPECT_FALSE(baskeys.GraphicsOn);
  int w, h;
  EXPECT_TRUE(kitsnapshot(0, w, h).empty());
}
