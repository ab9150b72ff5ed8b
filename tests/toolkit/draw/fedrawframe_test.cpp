/*
 * Draws a frame round a box on a blue ground and reads single pixels on its sides, its outline,
 * its inside and just beyond; a second frame with zero width and no outline must then leave the
 * whole canvas as it was.
 */
#include <gtest/gtest.h>

#include "toolkit/draw/fedrawframe.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {
class Fedrawframe : public toolkittest::ToolkitTest {};
}  // namespace

TEST_F(Fedrawframe, BandsAndOutline) {
  openexact();
  fefillrectangle(0.f, 200.f, 0.f, 90.f, 4, 0, 0, colors.ColorBlue);
  // Box 50..80 x 20..40, frame 0.5 wide: 5 pixels.
  fedrawframe(50.f, 20.f, 30.f, 20.f, 0.5f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 1);
  // The frame lies outside the box: its lower side covers y 19.5 to 20, so 19.8 is gray, 19.5
  // carries the outline and 19.4 is still the blue ground.
  struct Probe {
    float x, y;
    int colour;
  } probes[] = {
      {65.f, 19.8f, colors.ColorGray},  {80.2f, 30.f, colors.ColorGray},   // lower, right
      {65.f, 40.2f, colors.ColorWhite}, {49.8f, 30.f, colors.ColorWhite},  // upper, left
      {65.f, 19.5f, colors.ColorBlack}, {80.5f, 30.f, colors.ColorBlack},  // the outline
      {65.f, 30.f, colors.ColorBlue},   {65.f, 19.4f, colors.ColorBlue},   // inside, outside
  };
  for (const auto& p : probes) EXPECT_EQ(at(p.x, p.y), rgb(p.colour)) << p.x << " " << p.y;
  // Without outline and with no width nothing is drawn.
  auto before = windowtest::pixels(w95.CanvasBitmap);
  fedrawframe(100.f, 20.f, 30.f, 20.f, 0.f, colors.ColorGray, colors.ColorWhite, colors.ColorBlack, 0);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}
