// Labelled images: the framed box, texts written relative to it, and the shared saved screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/strings/fieldtext.h"
#include "toolkit/draw/fecrlbl.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;

namespace {

// The image states are shared globals that outlive a test, hence the reset before and after each
// one.
class LabelledImage : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    resetlblg();
  }
  void TearDown() override {
    resetlblg();
    ToolkitTest::TearDown();
  }
};

TEST_F(LabelledImage, BoxTextAndRemoval) {
  // Compared with the canvas after removal, so the frame, box and text must all vanish without a
  // trace.
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  // The sizes are variables because fecrlbl writes the rounded values back: 40.04 becomes 40.0 at
  // 0.1 unit a pixel.
  float dx = 40.04f, dy = 12.f;
  fecrlbl(2, 30.f, 20.f, dx, dy);
  EXPECT_FLOAT_EQ(dx, 40.f);  // rounded to whole pixels
  EXPECT_EQ(lblg.LblState(2), 1);
  EXPECT_EQ(toolkittest::at(31.f, 21.f), toolkittest::rgb(colors.ColorLightGray));
  EXPECT_NE(toolkittest::at(30.f - defsize.FrameWidth / 2, 25.f), toolkittest::rgb(colors.ColorLightGray));
  // Text with window -2 lies relative to the image's corner.
  feoutst(-2, 5.f, 6.f, "ab", "L", colors.ColorRed);
  // The text starts at 30 + 5 = 35 and is centred near 20 + 6 = 26. A scan along that height finds
  // a stroke without relying on exact glyph shapes.
  bool red = false;
  for (float x = 35.f; x < 39.f; x += .1f)
    if (toolkittest::at(x, 26.f) == toolkittest::rgb(colors.ColorRed)) red = true;
  EXPECT_TRUE(red);
  feaclbl(2, "keep");
  EXPECT_EQ(lblg.LblState(2), 1);
  feaclbl(2, "remove");
  EXPECT_EQ(lblg.LblState(2), 0);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

TEST_F(LabelledImage, NegativePlaceCentresOnTheGraphWindow) {
  worksp.XCenGrWin = 100.f;
  worksp.YCenGrWin = 50.f;
  float dx = 20.f, dy = 10.f;
  // The corner is the centre less half the size: 100 - 10 = 90 and 50 - 5 = 45.
  fecrlbl(1, -1.f, -1.f, dx, dy);
  EXPECT_FLOAT_EQ(lblg.LblX1(1), 90.f);
  EXPECT_FLOAT_EQ(lblg.LblY1(1), 45.f);
  EXPECT_FLOAT_EQ(lblg.LblX2(1), 110.f);
  feaclbl(1, "remove");
}

}  // namespace
