/*
 * Opens the viewer window with feviewinic after a main window has been opened and closed, and
 * checks its size, canvas scale, font cell and what closing it leaves behind. The settings file
 * links the steps: openworkspace takes the main window's size from it, and feviewinic adds a
 * measured viewer font when none is stored. Each test therefore goes through mainwindow before it
 * opens the viewer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/window/feviewinic.h"
#include "platform/strings/fieldtext.h"
#include "platform/window/openworkspace.h"
#include "platform/window_scratch.h"

using namespace vorn;
using windowtest::readtext;
using windowtest::writetext;

namespace {

class ViewerWindow : public windowtest::WindowTest {
 protected:
  // The main window from SETTINGS, then its graphics closed as the viewer does.
  void mainwindow(const std::string& settings) {
    // The settings must be on disk before openworkspace reads them. The closing fegrquit leaves no
    // graphics open, which is the state feviewinic starts from in these tests.
    writetext(ini(), settings);
    worksp.InstallDir = tofield(install_, 256);
    openworkspace();
    ASSERT_TRUE(baskeys.GraphicsOn);
    fegrquit();
  }
};

const char* const MainSettings =
    "vorn2000.WindowWidth: 400\nvorn2000.WindowHeight: 300\nvorn2000.BasicFontWidth: 2.1\n"
    "vorn2000.BasicFontHeight: 4.2\nvorn2000.BasicFontHeightCorr: 0.3\n";

TEST_F(ViewerWindow, NinetyFivePercentOfTheScreenCentredWithTheWiderCanvas) {
  struct Case {
    // The position is half the space left over, also cut to whole pixels: (1280 - 1215) / 2 = 32.5
    // becomes 32, and (1024 - 972) / 2 is 26.
    int screenw, screenh, width, height, x, y;
  } cases[] = {
      // 1280 x 0.949999988 = 1215.99998: cut to 1215, not rounded up to 1216.
      {1280, 1024, 1215, 972, 32, 26},
      {1024, 768, 972, 729, 26, 19},
      {801, 601, 760, 570, 20, 15},
  };
  for (const Case& c : cases) {
    // Every pass starts from a clean window state; the screen size is set after that reset and
    // before any window opens.
    windowtest::resetwindowside();
    kitsetscreensize(c.screenw, c.screenh);
    mainwindow(std::string(MainSettings) +
               "vorn2000.ViewerFontWidth: 1.4\nvorn2000.ViewerFontHeight: 2.5\nvorn2000.ViewerFontHeightCorr: 0.1\n");
    feviewinic();
    EXPECT_TRUE(worksp.ViewerMode);
    EXPECT_TRUE(baskeys.GraphicsOn);
    EXPECT_EQ(winfowindow(1), c.width) << c.screenw;
    EXPECT_EQ(winfowindow(2), c.height) << c.screenw;
    EXPECT_EQ(winfowindow(5), c.x) << c.screenw;
    EXPECT_EQ(winfowindow(6), c.y) << c.screenw;
    EXPECT_EQ(w95.WindowWidth, c.width);
    EXPECT_EQ(w95.WindowHeight, c.height);
    EXPECT_EQ(w95.WindowX, c.x);
    EXPECT_EQ(w95.WindowY, c.y);
    EXPECT_FLOAT_EQ(worksp.XMinBasWin, 0.f);
    // The canvas is 4/3 as wide as the main window's 279.4 units. Its height follows the pixel
    // counts so that pixels stay square: 372.5333 * 972 / 1215 = 298.03 for the first case.
    EXPECT_FLOAT_EQ(worksp.XMaxBasWin, 372.5333f);
    EXPECT_NEAR(worksp.YMaxBasWin, 372.5333 * c.height / c.width, 1e-3);
    EXPECT_NEAR(worksp.XCenBasWin, 372.5333 / 2, 1e-4);
    EXPECT_NEAR(worksp.PixelWidth, 372.5333 / c.width, 1e-6);
    EXPECT_NEAR(worksp.PixelHeight, worksp.PixelWidth, 1e-6);
    EXPECT_EQ(w95.BitmapName(1), tofield("Screen1", 256));
    int w, h;
    kitsnapshot(w95.CanvasBitmap, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_TRUE(grc.OutputDeferred);
    EXPECT_FLOAT_EQ(grc.CharWidth, 1.4f);
    EXPECT_FLOAT_EQ(grc.CharHeight, 2.5f);
    EXPECT_FLOAT_EQ(grc.CharHeightCorr, 0.1f);
    feviewclose();
  }
}

TEST_F(ViewerWindow, FontMeasuredOnceAndStoredWithTheMainWindowsSize) {
  // MainSettings holds no viewer font, so feviewinic has to measure one here.
  mainwindow(MainSettings);
  feviewinic();
  // One pixel in canvas units, about 0.307, is the tolerance for the expected width of 1.42. The
  // 1215 presumes a screen that gives the same viewer width as the 1280 case above.
  const float pw = 372.5333f / 1215;
  // DejaVu Sans Mono advances 1233/2048 of the em; the em is 4.0 x 0.59 canvas units wide.
  EXPECT_NEAR(w95.ViewerFontWidth, 1233.f / 2048 * 4.0f * 0.59f, pw);
  EXPECT_GT(w95.ViewerFontHeight, 0.8f * 6.4f * 0.45f);
  EXPECT_LT(w95.ViewerFontHeight, 1.4f * 6.4f * 0.45f);
  EXPECT_EQ(grc.CharWidth, w95.ViewerFontWidth);
  EXPECT_EQ(grc.CharHeight, w95.ViewerFontHeight);
  std::string text = readtext(ini());
  EXPECT_EQ(text.find("vorn2000.ViewerFontWidth: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("vorn2000.ViewerFontWidth: "), std::string::npos) << text;
  // The file keeps the main window's size, never the viewer's.
  EXPECT_NE(text.find("vorn2000.WindowWidth: 400\n"), std::string::npos) << text;
  EXPECT_NE(text.find("vorn2000.WindowHeight: 300\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("1215"), std::string::npos) << text;
  // The measuring text was cleared away.
  int w, h;
  for (auto p : kitsnapshot(0, w, h)) ASSERT_EQ(p, 0xFFFFFFu);
  const float width = w95.ViewerFontWidth;
  feviewclose();
  // A second opening takes the stored cell and leaves the file alone.
  writetext(ini(), text + "# kept\n");
  const std::string before = readtext(ini());
  feviewinic();
  EXPECT_EQ(readtext(ini()), before);
  EXPECT_NEAR(grc.CharWidth, width, 1e-5);
  feviewclose();
}

TEST_F(ViewerWindow, ClosingLeavesNoPositionAndTheWorkspaceReopensTheMainWindow) {
  mainwindow(std::string(MainSettings) + "vorn2000.ViewerFontWidth: 1.4\nvorn2000.ViewerFontHeight: 2.5\n");
  // Taken after mainwindow has closed its graphics, so these are the values that the viewer's own
  // closing must leave alone.
  const int x = w95.WindowXClosed, y = w95.WindowYClosed;
  feviewinic();
  feviewclose();
  EXPECT_FALSE(baskeys.GraphicsOn);
  // The viewer's position is not remembered for the main window.
  EXPECT_EQ(w95.WindowXClosed, x);
  EXPECT_EQ(w95.WindowYClosed, y);
  openworkspace();
  EXPECT_FALSE(worksp.ViewerMode);
  // The size comes from the settings again, which shows that the viewer did not overwrite it; 400
  // pixels then span 279.4 units as before.
  EXPECT_EQ(winfowindow(1), 400);
  EXPECT_EQ(winfowindow(2), 300);
  EXPECT_EQ(w95.WindowWidth, 400);
  EXPECT_FLOAT_EQ(worksp.XMaxBasWin, 279.4f);
  EXPECT_FLOAT_EQ(grc.CharWidth, 2.1f);
}

}  // namespace
