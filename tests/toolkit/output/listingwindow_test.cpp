// The listing window: lines written, appended, scrolled below a title, rewritten in place,
// and the screen under the window put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/blocks/colors.h"
#include "platform/blocks/defsize.h"
#include "platform/window/drawing.h"
#include "platform/blocks/grc.h"
#include "platform/blocks/w95.h"
#include "platform/blocks/worksp.h"
#include "toolkit/output/listingwindow.h"
#include "toolkit/toolkit_scratch.h"

namespace {

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

// The lines the window shows, 1..n.
std::vector<std::string> shown(int n) {
  std::vector<std::string> r;
  for (int j = 1; j <= n; ++j) r.emplace_back(felstshownline(j));
  return r;
}

class ListingWindowTest : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    fefillrectangle(0.f, 279.4f, 0.f, 100.f, 4, 0, 0, colors.ColorGreen);
  }
  std::vector<std::uint32_t> canvas() { return windowtest::pixels(w95.CanvasBitmap); }
};

TEST_F(ListingWindowTest, AppendedLinesScrollBelowTheTitle) {
  const auto before = canvas();
  felstmake(150.f, 90.f, 8, 4, "Cell tests");
  EXPECT_EQ(felstused(), 1);
  EXPECT_EQ(shown(1)[0], "");  // the title waits for the first line
  for (const char* s : {"a = 5.1", "b = 6.2", "c = 7.3", "beta = 90", "gamma = 120"})
    felstwriteline(s, -1);
  EXPECT_EQ(shown(4), std::vector<std::string>({"Cell tes", "c = 7.3", "beta = 9", "gamma ="}));
  EXPECT_EQ(felstused(), 4);
  // Text was drawn in the window over the white.
  EXPECT_NE(canvas(), before);
  felstremove();
  EXPECT_EQ(canvas(), before);
}

TEST_F(ListingWindowTest, WithoutATitleEveryLineScrolls) {
  felstmake(150.f, 90.f, 20, 4, " ");
  for (const char* s : {"1", "2", "3", "4", "5", "6"}) felstwriteline(s, -1);
  EXPECT_EQ(shown(4), std::vector<std::string>({"3", "4", "5", "6"}));
  felstremove();
}

TEST_F(ListingWindowTest, BackspaceAndRewriteReplaceTheLastLine) {
  felstmake(150.f, 90.f, 20, 4, " ");
  felstwriteline("first", -1);
  felstwriteline("running 10%", -1);
  felstwriteline("running 50%", 0);
  felstbackspace();
  felstwriteline("done", -1);
  EXPECT_EQ(felstused(), 2);
  felstwriteline("note", 4);  // line 3 stays blank
  EXPECT_EQ(shown(4), std::vector<std::string>({"first", "done", "", "note"}));
  EXPECT_EQ(felstused(), 4);
  felstremove();
}

TEST_F(ListingWindowTest, AnUnchangedLineIsNotRedrawn) {
  felstmake(150.f, 90.f, 20, 4, " ");
  felstwriteline("WWWWWW", 1);
  // A mark over the first character cell survives a rewrite of the same text.
  const float x = 150.f - (5.f + 20.f * grc.CharWidth) + 2.5f + grc.CharWidth * .5f;
  const float y = 90.f - 5.f;
  fefillrectangle(x - .2f, x + .2f, y - .2f, y + .2f, 4, 0, 0, colors.ColorRed);
  felstwriteline("WWWWWW", 1);
  EXPECT_EQ(at(x, y), rgb(colors.ColorRed));
  felstwriteline("VWWWWW", 1);
  EXPECT_NE(at(x, y), rgb(colors.ColorRed));
  felstremove();
}

TEST_F(ListingWindowTest, NegativeCornersCentreOnTheGraphWindow) {
  worksp.XCenGrWin = 100.f;
  worksp.YCenGrWin = 50.f;
  felstmake(-1.f, -1.f, 10, 3, " ");
  const float w = 5.f + 10.f * grc.CharWidth, h = 5.f + 18.f;
  EXPECT_EQ(at(100.f, 50.f), rgb(colors.ColorWhite));
  EXPECT_EQ(at(100.f - w / 2 + .3f, 50.f - h / 2 + .3f), rgb(colors.ColorWhite));
  EXPECT_EQ(at(100.f + w / 2 + defsize.FrameWidth + .3f, 50.f), rgb(colors.ColorGreen));
  EXPECT_EQ(at(100.f, 50.f + h / 2 + defsize.FrameWidth + .3f), rgb(colors.ColorGreen));
  felstremove();
  EXPECT_EQ(at(100.f, 50.f), rgb(colors.ColorGreen));
}

}  // namespace
