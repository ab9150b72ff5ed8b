// The header and status lines of the main window.
#include <gtest/gtest.h>

#include <string>

#include "platform/blocks/baskeys.h"
#include "platform/blocks/colors.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/file.h"
#include "platform/blocks/worksp.h"
#include "toolkit/draw/febottominfo.h"
#include "toolkit/draw/graphwindow.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;

namespace {

// The texts last shown persist between calls, so they are reset on both sides of a test. The reset
// comes before femakegrwin because making the graph window shows the default line, which the tests
// then start from.
class InfoLines : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    resetinfolines();
    femakegrwin(10.f, 10.f, 12.f, 12.f);
  }
  void TearDown() override {
    resetinfolines();
    resetfile();
    ToolkitTest::TearDown();
  }
  // Black pixels of the status line's band.
  int inked() {
    int n = 0;
    // Steps of 0.1 unit visit the band pixel by pixel on the exact canvas.
    for (float x = 5.f; x < 200.f; x += .1f)
      for (float y = worksp.YBottomText - 1.5f; y < worksp.YBottomText + 1.5f; y += .1f)
        n += toolkittest::at(x, y) == toolkittest::rgb(colors.ColorBlack);
    return n;
  }
};

// A blank text asks for the default line, built from the directory and the structure name, with
// "---" in place of a name that is not set.
TEST_F(InfoLines, StatusLineTexts) {
  baskeys.CurrentDir = tofield("/DATA/", 256);
  febottominfo(" ");
  EXPECT_EQ(std::string(usedpart(febottomshown())), "Structure: /DATA/---");
  file.StructureName = tofield("quartz", 80);
  file.StructureNameLen = 6;
  // The limit of 65 applies to the path without "Structure: ". The path has 72 + 6 = 78
  // characters, so "..." and its last 62 remain: 55 letters d and the 7 of "/quartz".
  baskeys.CurrentDir = tofield("/" + std::string(70, 'd') + "/", 256);
  febottominfo(" ");
  // Shortened to 65 characters: "..." and the end.
  EXPECT_EQ(std::string(usedpart(febottomshown())),
            "Structure: ..." + std::string(55, 'd') + "/quartz");
  EXPECT_GT(inked(), 0);
  // This marker text empties the line and clears its band. The count above zero just before shows
  // that there was ink to clear.
  febottominfo("#prazdno#");
  EXPECT_EQ(std::string(usedpart(febottomshown())), "");
  EXPECT_EQ(inked(), 0);
  febottominfo("Refining");
  EXPECT_EQ(std::string(usedpart(febottomshown())), "Refining");
}

// The red mark tells a skipped drawing from a repeated one, which the text alone could not show,
// since drawing the line clears its band.
TEST_F(InfoLines, UnchangedLinesAreNotDrawnAgain) {
  febottominfo("Refining");
  const int before = inked();
  ASSERT_GT(before, 0);
  // A mark in the line's band survives the same text, and goes with a new one.
  fefillrectangle(10.f, 11.f, worksp.YBottomText - .5f, worksp.YBottomText + .5f, 4, 0, 0,
                  colors.ColorRed);
  febottominfo("Refining");
  EXPECT_EQ(toolkittest::at(10.5f, worksp.YBottomText), toolkittest::rgb(colors.ColorRed));
  febottominfo("Contouring");
  EXPECT_NE(toolkittest::at(10.5f, worksp.YBottomText), toolkittest::rgb(colors.ColorRed));

  feheaderinfo("Contour");
  EXPECT_EQ(std::string(usedpart(feheadershown())), "Contour");
  feheaderinfo("Fourier");
  EXPECT_EQ(std::string(usedpart(feheadershown())), "Fourier");
}

TEST_F(InfoLines, NothingWithoutGraphics) {
  // The graph window showed the default line; without graphics it stays.
  EXPECT_EQ(std::string(usedpart(febottomshown())), "Structure: ---");
  // With graphics off the call must leave the remembered text alone too, so that it still matches
  // what is on the canvas.
  baskeys.GraphicsOn = false;
  febottominfo("Refining");
  EXPECT_EQ(std::string(usedpart(febottomshown())), "Structure: ---");
}

}  // namespace
