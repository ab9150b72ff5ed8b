// Message windows placed by their upper-right corner and rewritten character by character.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/baskeys.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/infow.h"
#include "toolkit/messages/femsgshow.h"

using namespace vorn;
using namespace dialogtest;

namespace {

// Fills the shared message lines in infow, shows them with femsgshow and compares canvas snapshots
// to see which pixels were touched. A window is first shown with the last argument true and then
// rewritten at the same place with false; femsgclear with the same window number has to bring the
// earlier canvas back. The lines live in infow between calls, so setlines must run before a
// changed message, and TearDown resets the block for the next test.
class MsgShow : public DialogTest {
 protected:
  void TearDown() override {
    resetinfow();
    DialogTest::TearDown();
  }
  static void setlines(std::vector<std::string> texts) {
    // TextInfo counts from 1 and the vector from 0, hence the i - 1.
    infow.NInfo = static_cast<int>(texts.size());
    for (int i = 1; i <= infow.NInfo; ++i) infow.TextInfo(i) = tofield(texts[i - 1], 75);
  }
};

// Columns (canvas x) of the pixels that differ between two snapshots.
void diffcolumns(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                 float& xmin, float& xmax) {
  int w, h;
  kitsnapshot(w95.CanvasBitmap, w, h);
  // Equal snapshots leave cmin at the width and cmax at -1, so xmin comes out above xmax and the
  // caller can tell that nothing was drawn.
  int cmin = w, cmax = -1;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) {
      // Pixels are stored row after row: with w = 1000, k = 2345 lies in column 345.
      int c = static_cast<int>(k % static_cast<std::size_t>(w));
      cmin = std::min(cmin, c);
      cmax = std::max(cmax, c);
    }
  xmin = cmin * worksp.PixelWidth;
  xmax = cmax * worksp.PixelWidth;
}

TEST_F(MsgShow, UpperRightCornerAndOneChangedCharacter) {
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  setlines({"Cycle   1", "R =  0.2500"});
  femsgshow(3, 200.f, 80.f, true);
  EXPECT_TRUE(grc.OutputDeferred);
  // The longer line has 11 characters; two lines of 8 units each and 2 more give a height of 18.
  const float w = 11 * grc.CharWidth + 5.f, h = 2.f + 16.f;
  // The face is LightGray up to the corner; the frame lies outside it.
  EXPECT_EQ(toolkittest::at(200.f - .15f, 80.f - .15f), toolkittest::rgb(colors.ColorLightGray));
  EXPECT_EQ(toolkittest::at(200.f - w + .15f, 80.f - h + .15f), toolkittest::rgb(colors.ColorLightGray));
  EXPECT_NE(toolkittest::at(200.f + defsize.FrameWidth - .05f, 80.f - 5.f),
            toolkittest::rgb(colors.ColorLightGray));

  const auto shown = windowtest::pixels(w95.CanvasBitmap);
  femsgshow(3, 200.f, 80.f, false);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), shown);  // nothing changed, nothing drawn

  // Both lines keep their length, so the window keeps its size and only one digit differs.
  setlines({"Cycle   2", "R =  0.2500"});
  femsgshow(3, 200.f, 80.f, false);
  float xmin, xmax;
  diffcolumns(shown, windowtest::pixels(w95.CanvasBitmap), xmin, xmax);
  // Only the ninth character of line 1, which starts at X + 2.5.
  ASSERT_LE(xmin, xmax);  // something was drawn
  const float xc = 200.f - w + 2.5f + 8 * grc.CharWidth;
  EXPECT_GE(xmin, xc - .3f);
  EXPECT_LE(xmax, xc + grc.CharWidth + .3f);

  femsgclear(3);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

TEST_F(MsgShow, NegativePlaceCentresOnTheGraphWindow) {
  setlines({"0123456789"});
  femsgshow(1, -1.f, -1.f, true);
  const float w = 10 * grc.CharWidth + 5.f;
  EXPECT_EQ(toolkittest::at(worksp.XCenGrWin - w / 2 + .15f, worksp.YCenGrWin),
            toolkittest::rgb(colors.ColorLightGray));
  EXPECT_NE(toolkittest::at(worksp.XCenGrWin - w / 2 - defsize.FrameWidth - .15f, worksp.YCenGrWin),
            toolkittest::rgb(colors.ColorLightGray));
  femsgclear(1);
}

TEST_F(MsgShow, ConsoleFormWritesTheLines) {
  fegrquit();
  baskeys.GraphicsOn = false;
  setlines({"Cycle 1", "R = 0.25"});
  femsgshow(1, -1.f, -1.f, true);
  femsgclear(1);
  // Each line goes out behind one blank, and femsgclear adds nothing.
  EXPECT_EQ(console(), " Cycle 1\n R = 0.25\n");
}

}  // namespace
