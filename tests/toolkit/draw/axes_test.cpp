// Tick steps and labels, curves clipped to the band, markers and the colour look-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/blocks/colors.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/axes.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/toolkit_scratch.h"

namespace {

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

TEST(LabelStep, NiceStepsAndExponents) {
  struct Case {
    float vmin, vmax, step;
    int exponent;
  };
  const Case cases[] = {
      {0.f, 1.f, 0.1f, -1},   {0.f, 7.f, 1.f, -1},     {0.f, 15.f, 2.f, 0},
      {0.f, 30.f, 5.f, 0},    {0.f, 100.f, 10.f, 1},   {-4.f, 4.f, 1.f, -1},
      {10.f, 0.f, 1.f, 0},    {0.f, 2e12f, 2e11f, 11}, {0.f, 1e-12f, 0.f, -12},
      {0.f, 3e13f, 0.f, 12},
  };
  for (const Case& c : cases) {
    float step = -1.f;
    int exponent = 99;
    fesetlabelstep(c.vmin, c.vmax, step, exponent);
    EXPECT_NEAR(step, c.step, 1e-5f * c.step) << c.vmin << ".." << c.vmax;
    if (c.step > 0.f) { EXPECT_EQ(exponent, c.exponent) << c.vmin << ".." << c.vmax; }
  }
  float step = -1.f;
  int exponent = 0;
  fesetlabelstep(3.f, 3.f, step, exponent);
  EXPECT_EQ(step, 0.f);
}

TEST(AxisTicks, LabelsOnOddTicksAndTheTitleAtTheLastUnlabelled) {
  AxisTicks t = feaxisticks(0.f, 1.f);
  ASSERT_EQ(t.values.size(), 11u);
  const char* labels[11] = {"0.0", "", "0.2", "", "0.4", "", "0.6", "", "0.8", "", "1.0"};
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(t.values[i], 0.1f * i, 1e-6f);
    EXPECT_EQ(t.labels[i], labels[i]) << i;
  }
  EXPECT_EQ(t.titletick, 10);  // the tick 0.9

  t = feaxisticks(0.f, 7.f);
  ASSERT_EQ(t.values.size(), 8u);
  EXPECT_EQ(t.labels[0], "0.0");
  EXPECT_EQ(t.labels[2], "2.0");
  EXPECT_EQ(t.labels[6], "6.0");
  EXPECT_EQ(t.labels[7], "");
  EXPECT_EQ(t.titletick, 8);  // the tick 7

  t = feaxisticks(0.05f, 0.95f);  // the first tick is moved up into the range
  ASSERT_FALSE(t.values.empty());
  EXPECT_NEAR(t.values.front(), 0.1f, 1e-6f);
  EXPECT_NEAR(t.values.back(), 0.9f, 1e-6f);

  t = feaxisticks(0.f, 300.f);  // integers
  EXPECT_EQ(t.labels[0], "0");
  EXPECT_EQ(t.labels[2], "100");

  EXPECT_TRUE(feaxisticks(0.f, 1e-12f).values.empty());
}

std::vector<float> points(const std::vector<float>& piece, int coord) {
  std::vector<float> r;
  for (std::size_t k = coord; k < piece.size(); k += 2) r.push_back(piece[k]);
  return r;
}

TEST(CurveClipping, PiecesMeetTheBandEdges) {
  // A sine from 0 to 2 pi in the band -0.5..1 dips below and comes back: two pieces.
  const int n = 401;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = 2.f * kPiF * i / (n - 1);
    y[i] = std::sin(x[i]);
  }
  auto pieces = clipcurvetoband(x.data(), y.data(), n, -0.5f, 1.f);
  ASSERT_EQ(pieces.size(), 2u);
  auto x1 = points(pieces[0], 0), y1 = points(pieces[0], 1);
  auto x2 = points(pieces[1], 0), y2 = points(pieces[1], 1);
  EXPECT_EQ(x1.front(), 0.f);
  EXPECT_FLOAT_EQ(y1.back(), -0.5f);
  EXPECT_NEAR(x1.back(), kPi + kPi / 6, 1e-4);  // sin x = -1/2
  EXPECT_FLOAT_EQ(y2.front(), -0.5f);
  EXPECT_NEAR(x2.front(), 2 * kPi - kPi / 6, 1e-4);
  EXPECT_FLOAT_EQ(x2.back(), x[n - 1]);
  for (const auto& p : pieces)
    for (float v : points(p, 1)) {
      EXPECT_GE(v, -0.5f);
      EXPECT_LE(v, 1.f);
    }

  // One step across the whole band keeps its part inside; a step wholly outside is skipped.
  const float jx[4] = {0.f, 1.f, 2.f, 3.f}, jy[4] = {-1.f, 2.f, 3.f, 5.f};
  pieces = clipcurvetoband(jx, jy, 4, 0.f, 1.f);
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_EQ(pieces[0].size(), 4u);
  EXPECT_FLOAT_EQ(pieces[0][0], 1.f / 3);
  EXPECT_FLOAT_EQ(pieces[0][1], 0.f);
  EXPECT_FLOAT_EQ(pieces[0][2], 2.f / 3);
  EXPECT_FLOAT_EQ(pieces[0][3], 1.f);
}

class AxesDrawTest : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    femakegrwin(10.f, 10.f, 10.f, 10.f);
    femakeacwin(10.f, 10.f, 10.f, 10.f);
    fesettransxo2x(0.f, 10.f, 0.f, 10.f, 0);
  }
};

TEST_F(AxesDrawTest, LongCurvesAreDrawnWholeAndClipped) {
  // 2500 points on a line through the band: drawn across the flushes at 1000 points, with
  // nothing above the band.
  const int n = 2500;
  std::vector<float> x(n), y(n);
  for (int i = 0; i < n; ++i) {
    x[i] = 10.f * i / (n - 1);
    y[i] = 5.f;
  }
  y[n - 1] = 20.f;  // the last step leaves the band at the top
  fexyplot(x.data(), y.data(), n, 1, 1, colors.ColorWhite);
  for (float xo : {0.5f, 3.9f, 4.0f, 4.1f, 8.0f, 9.9f})
    EXPECT_EQ(at(fexo2x(xo), feyo2y(5.f)), rgb(colors.ColorWhite)) << xo;
  EXPECT_EQ(at(fexo2x(9.999f), worksp.YMaxAcWin + 1.f), rgb(colors.ColorBlack));
}

TEST_F(AxesDrawTest, Markers) {
  const float x = 100.f, y = 60.f;
  femarker(x, y, 2.f, 2, colors.ColorRed);  // a square of side 2
  EXPECT_EQ(at(x + 0.95f, y + 0.95f), rgb(colors.ColorRed));
  EXPECT_EQ(at(x + 1.2f, y), rgb(colors.ColorBlack));
  femarker(x + 10.f, y, 2.f, 1, colors.ColorRed);  // a disc of radius 2
  EXPECT_EQ(at(x + 10.f + 1.8f, y), rgb(colors.ColorRed));
  EXPECT_EQ(at(x + 10.f + 1.5f, y + 1.5f), rgb(colors.ColorBlack));
  femarker(x + 20.f, y, 3.f, 3, colors.ColorRed);  // apex at y + 2, base at y - 1
  EXPECT_EQ(at(x + 20.f, y - 0.95f), rgb(colors.ColorRed));
  EXPECT_EQ(at(x + 20.f + 2.f, y - 0.95f), rgb(colors.ColorRed));  // half base 2.6
  EXPECT_EQ(at(x + 20.f, y + 1.5f), rgb(colors.ColorRed));
  EXPECT_EQ(at(x + 20.f, y + 2.2f), rgb(colors.ColorBlack));
  EXPECT_EQ(at(x + 20.f, y - 1.2f), rgb(colors.ColorBlack));
  femarker(x + 30.f, y, 3.f, -2, colors.ColorRed);  // outlined square: red rim, black inside
  EXPECT_EQ(at(x + 30.f, y), rgb(colors.ColorBlack));
  femarker(x + 40.f, y, 3.f, -3, colors.ColorRed);
  EXPECT_EQ(at(x + 40.f, y), rgb(colors.ColorBlack));
}

TEST_F(AxesDrawTest, ColourNames) {
  EXPECT_EQ(colororder("lightgray"), 4);
  EXPECT_EQ(colororder("KHAKI  "), 13);
  EXPECT_EQ(colororder("Black"), 1);
  EXPECT_EQ(colororder("mauve"), 0);
}

}  // namespace
