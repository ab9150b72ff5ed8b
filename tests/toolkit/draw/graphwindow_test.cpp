// Graph and active windows, the user-to-canvas transformation and the frame.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/blocks/colors.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/toolkit_scratch.h"

namespace {

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

// An active window from (x0, y0) of size w x h, as femakeacwin leaves it.
void activewindow(float x0, float y0, float w, float h) {
  // The fields are written directly, so centre and lengths must be kept in step with the limits
  // here.
  worksp.XMinAcWin = x0;
  worksp.XMaxAcWin = x0 + w;
  worksp.YMinAcWin = y0;
  worksp.YMaxAcWin = y0 + h;
  worksp.XCenAcWin = x0 + w / 2;
  worksp.YCenAcWin = y0 + h / 2;
  worksp.XLenAcWin = w;
  worksp.YLenAcWin = h;
}

// worksp is shared by all tests, so it is reset on both sides of each one; otherwise the oblique
// PlotMatrix set below would reach the next test.
class GraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { resetworksp(); }
  void TearDown() override { resetworksp(); }
};

TEST_F(GraphWindowTest, EqualScalesCentreTheBox) {
  activewindow(0, 0, 100, 100);
  // The x axis allows 100 / 10 = 10 and the y axis 100 / 5 = 20; equal scales take the smaller.
  // The box is then 50 high, which leaves 25 below and above it.
  fesettransxo2x(0, 10, 0, 5, 1);
  EXPECT_FLOAT_EQ(worksp.ScaleX, 10);
  EXPECT_FLOAT_EQ(worksp.ScaleY, 10);
  EXPECT_FLOAT_EQ(worksp.XPix0, 0);
  EXPECT_FLOAT_EQ(worksp.YPix0, 25);
  // Lower-left, upper-left, upper-right, lower-right, closed.
  const float fx[5] = {0, 0, 100, 100, 0}, fy[5] = {25, 75, 75, 25, 25};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(worksp.XFrame(i), fx[i - 1]) << i;
    EXPECT_FLOAT_EQ(worksp.YFrame(i), fy[i - 1]) << i;
  }
  // The inverse must also hold outside the box, hence -3.5 and 17 on an axis of 0 to 10.
  for (float a : {-3.5f, 0.f, 2.25f, 10.f, 17.f}) {
    EXPECT_NEAR(fex2xo(fexo2x(a)), a, 1e-5f);
    EXPECT_NEAR(fey2yo(feyo2y(a)), a, 1e-5f);
  }
  fesettransxo2x(0, 10, 0, 5, 0);  // without iso each axis fills the window
  EXPECT_FLOAT_EQ(worksp.ScaleX, 10);
  EXPECT_FLOAT_EQ(worksp.ScaleY, 20);
  EXPECT_FLOAT_EQ(worksp.YPix0, 0);
}

TEST_F(GraphWindowTest, ObliqueAxesGiveAParallelogramFillingTheWindow) {
  // Axes 60 degrees apart: b = (cos 60, sin 60).
  const float c = 0.5f, s = std::sqrt(3.f) / 2;
  // The second column of PlotMatrix is the b axis. The unit cell then reaches 1 + 0.5 = 1.5 in x
  // and sin 60 in y.
  worksp.PlotMatrix(1, 2) = c;
  worksp.PlotMatrix(2, 2) = s;
  // 150 x 86.6025 has the proportions of the cell, so both scales are 100. From the corner (10,
  // 20) b ends at x 10 + 50 = 60, a at 110 and a + b at 160.
  activewindow(10, 20, 150, 86.6025f);
  fesettransxo2x(0, 1, 0, 1, 0);
  EXPECT_FLOAT_EQ(worksp.XoMax, 1.5f);
  EXPECT_NEAR(worksp.YoMax, s, 1e-6f);
  const float fx[4] = {10, 60, 160, 110}, fy[4] = {20, 106.6025f, 106.6025f, 20};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(worksp.XFrame(i), fx[i - 1], 1e-3f) << i;
    EXPECT_NEAR(worksp.YFrame(i), fy[i - 1], 1e-3f) << i;
  }
  // The far corner a + b; the third coordinate, here 7, has no place on the canvas and must come
  // out as 0.
  const float xf[3] = {1, 1, 7};
  float x[3] = {-1, -1, -1};
  fexf2x(xf, x);
  EXPECT_NEAR(x[0], 160, 1e-3f);
  EXPECT_NEAR(x[1], 106.6025f, 1e-3f);
  EXPECT_EQ(x[2], 0.f);
}

class GraphWindowDrawTest : public toolkittest::ToolkitTest {};

TEST_F(GraphWindowDrawTest, NestedWindowsAreRoundedAndPainted) {
  openexact();  // one pixel is 0.1 canvas units
  // Margins are rounded to whole pixels: 20.04 becomes 20.0 and 10.02 becomes 10.0.
  femakegrwin(20.04f, 30.0f, 10.02f, 5.0f);
  EXPECT_FLOAT_EQ(worksp.XMinGrWin, worksp.XMinBasWin + 20.0f);
  EXPECT_FLOAT_EQ(worksp.XMaxGrWin, worksp.XMaxBasWin - 30.0f);
  EXPECT_FLOAT_EQ(worksp.YMinGrWin, worksp.YMinBasWin + 10.0f);
  EXPECT_NEAR(worksp.XLenGrWin, worksp.XLenBasWin - 50.0f, 1e-3f);
  EXPECT_FLOAT_EQ(worksp.YBottomText, 6.f);
  EXPECT_EQ(at(10.f, 50.f), rgb(colors.ColorLightGray));
  EXPECT_EQ(at(worksp.XCenGrWin, worksp.YCenGrWin), rgb(colors.ColorBlack));
  femakeacwin(10.f, 10.f, 10.f, 10.f);
  EXPECT_FLOAT_EQ(worksp.XMinAcWin, worksp.XMinGrWin + 10.f);
  // Rounding may shift the centre by half a pixel, 0.05, so it is not compared exactly.
  EXPECT_NEAR(worksp.XCenAcWin, worksp.XCenGrWin, 0.051f);
  EXPECT_NEAR(worksp.YLenAcWin, worksp.YLenGrWin - 20.f, 1e-3f);

  // The frame is half a canvas unit thick, outwards from the box.
  fesettransxo2x(0, 1, 0, 1, 0);
  femakeacframe();
  const float y = worksp.YCenAcWin;
  // 0.25 outside is the middle of the half-unit frame; the probes 1.0 to either side show that it
  // is no thicker and does not reach inwards.
  EXPECT_EQ(at(worksp.XMinAcWin - 0.25f, y), rgb(colors.ColorWhite));
  EXPECT_EQ(at(worksp.XMinAcWin - 1.0f, y), rgb(colors.ColorBlack));
  EXPECT_EQ(at(worksp.XMinAcWin + 1.0f, y), rgb(colors.ColorBlack));
  fecleargrwin();
  EXPECT_EQ(at(worksp.XMinAcWin - 0.25f, y), rgb(colors.ColorBlack));
}

}  // namespace
