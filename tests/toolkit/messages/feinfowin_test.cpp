// The information window: placement beside the thing explained, the empty text, the closing
// events and the screen put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/dialogs_scratch.h"
#include "platform/blocks/event.h"
#include "platform/strings/fieldtext.h"
#include "platform/blocks/grc.h"
#include "toolkit/messages/feinfowin.h"

using namespace vorn;
using namespace dialogtest;

namespace {

class InfoWindow : public DialogTest {
 protected:
  void TearDown() override {
    fekillinfowin();
    DialogTest::TearDown();
  }
  static std::vector<std::string> help(std::vector<std::string> texts) {
    texts.resize(15);
    for (std::string& t : texts) t = tofield(t, 60);
    return texts;
  }
  static float lh() { return grc.CharWidth / .6f; }
};

TEST_F(InfoWindow, BesideAButtonNearTheRightEdgeItOpensOnTheLeft) {
  std::vector<std::string> lines = help({"Starts the refinement", "@"});
  const float x1 = worksp.XMaxBasWin - 20.f, x2 = worksp.XMaxBasWin - 5.f;
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  feinfowin(" ", lines.data(), 15, x1, x2, 60.f, 67.f, "No help available for this button", 0, 0, 1);
  float x, xr, y, yt;
  feinfowinrect(x, xr, y, yt);
  const float w = (4 + 21) * grc.CharWidth;
  EXPECT_NEAR(xr, x1, 1e-4f);
  EXPECT_NEAR(xr - x, w, 1e-4f);
  // More room below the button than above it: the window hangs under its lower edge.
  EXPECT_NEAR(yt, 60.f, 1e-4f);
  EXPECT_NEAR(yt - y, lh() + 2.f, 1e-4f);
  EXPECT_EQ(toolkittest::at(x + 1.f, y + 1.f), toolkittest::rgb(colors.ColorLightYellow));
  fekillinfowin();
  EXPECT_FALSE(feinfowinshown());
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

TEST_F(InfoWindow, ANewWindowPutsBackTheScreenOfOneStillShown) {
  std::vector<std::string> first = help({"first"}), second = help({"second, longer"});
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  feinfowin(" ", first.data(), 1, 20.f, 0.f, 20.f, 0.f, " ", 0, 0, 1);
  feinfowin(" ", second.data(), 1, 25.f, 0.f, 22.f, 0.f, " ", 0, 0, 1);
  fekillinfowin();
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
  // Killing again, or after a call that showed nothing, draws nothing.
  fekillinfowin();
  feinfowin(" ", first.data(), 0, 20.f, 0.f, 20.f, 0.f, " ", 0, 0, 1);
  fekillinfowin();
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
}

TEST_F(InfoWindow, APressInsideKeepsItAndAPressOutsideClosesIt) {
  std::vector<std::string> lines = help({"Two lines", "of help"});
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  // Opened at the pointer: its lower-left corner is at (50, 30).
  event.XPos = 50.f;
  event.YPos = 30.f;
  dllscriptpress(51.f, 31.f);
  dllscriptpress(150.f, 60.f);
  dllscriptpress(160.f, 70.f);  // stays queued
  feinfowin(" ", lines.data(), 2, 0.f, 0.f, 0.f, 0.f, " ", 0, 0, 0);
  EXPECT_EQ(event.EventType, kEventPointer);
  EXPECT_EQ(event.EventNumber, 1);
  EXPECT_NEAR(event.XPos, 150.f, .05f);
  EXPECT_FALSE(feinfowinshown());
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);
  EXPECT_GE(dllscriptpending(), 1);
}

TEST_F(InfoWindow, ClosingKeys) {
  struct Case {
    const char* name;
    int key, keysclose;
    bool closes;
  };
  const Case cases[] = {{"escape", KeyEsc, 0, true},   {"up with keys", KeyUp, 1, true},
                        {"left with keys", KeyLeft, 1, true}, {"up without", KeyUp, 0, false},
                        {"enter", KeyEnter, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = help({"text"});
    key(c.key);
    key(KeyEsc);
    feinfowin(" ", lines.data(), 1, -100.f, 0.f, -50.f, 0.f, " ", c.keysclose, 0, 0);
    EXPECT_EQ(event.EventType, kEventKey);
    // A key that does not close leaves the Escape to do it.
    EXPECT_EQ(event.EventNumber == 13, !c.closes || c.key == KeyEsc);
    dllscriptreset();
  }
}

TEST_F(InfoWindow, EmptyText) {
  std::vector<std::string> lines = help({"", "  ", "@", "after the end"});
  const auto before = windowtest::pixels(w95.CanvasBitmap);
  key(KeyEsc);
  feinfowin(" ", lines.data(), 15, 100.f, 110.f, 40.f, 47.f, " ", 0, 0, 0);
  // Nothing shown: no wait, the Escape is still queued.
  EXPECT_FALSE(feinfowinshown());
  EXPECT_GE(dllscriptpending(), 1);
  EXPECT_EQ(windowtest::pixels(w95.CanvasBitmap), before);

  feinfowin(" ", lines.data(), 15, 100.f, 110.f, 40.f, 47.f, "No help available for this button", 0, 0, 1);
  EXPECT_TRUE(feinfowinshown());
  EXPECT_EQ(usedpart(lines[0]), "No help available for this button");
  EXPECT_EQ(usedpart(lines[1]), "@");
  float x, xr, y, yt;
  feinfowinrect(x, xr, y, yt);
  EXPECT_NEAR(xr - x, (4 + 33) * grc.CharWidth, 1e-4f);
  EXPECT_NEAR(yt - y, lh() + 2.f, 1e-4f);

  // No lines at all: the event record is cleared.
  fekillinfowin();
  event.EventType = kEventPointer;
  feinfowin(" ", lines.data(), 0, 100.f, 110.f, 40.f, 47.f, "text", 0, 0, 0);
  EXPECT_EQ(event.EventType, kEventNone);
  EXPECT_FALSE(feinfowinshown());
}

TEST_F(InfoWindow, TitleAddsALineAndTwoUnits) {
  std::vector<std::string> lines = help({"a", "bb", "ccc"});
  feinfowin("Title", lines.data(), 3, -140.f, 0.f, -50.f, 0.f, " ", 0, 0, 1);
  float x, xr, y, yt;
  feinfowinrect(x, xr, y, yt);
  EXPECT_NEAR(yt - y, 4.f * (lh() + 1.f) + 1.f + 2.f, 1e-4f);
  // Centred on |x1| less two character widths; the title is the longest text.
  EXPECT_NEAR(xr - x, 9.f * grc.CharWidth, 1e-4f);
  EXPECT_NEAR(x, 140.f - (xr - x) / 2 - 2.f * grc.CharWidth, 1e-4f);
}

TEST_F(InfoWindow, PushedIntoTheCanvas) {
  std::vector<std::string> lines = help({"some help text"});
  struct Case {
    const char* name;
    float x1, x2, y1, y2;
    float wantx, wanty;  // < -999: not checked
  };
  const float w = 18.f * grc.CharWidth, h = lh() + 2.f;
  const Case cases[] = {
      // At the pointer past the right edge: 5 units inside it.
      {"right edge", 279.f, 0.f, 20.f, 0.f, worksp.XMaxBasWin - 5.f - w, 20.f},
      // Past the top: ends at the top edge.
      {"top edge", 10.f, 0.f, 99.f, 0.f, 10.f, worksp.YMaxBasWin - h},
      // More room right of the thing: beside it on the right.
      {"right of the thing", 2.f, 8.f, 20.f, 0.f, 9.f, 20.f},
      // Centred on a point near the left edge: pushed to 2 beyond x2.
      {"centred at the left edge", -3.f, 0.f, 20.f, 0.f, 2.f, 20.f},
      // Centred on a point near the bottom: pushed to 2 above y2.
      {"centred at the bottom", 100.f, 110.f, -2.f, 5.f, 111.f, 7.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    feinfowin(" ", lines.data(), 1, c.x1, c.x2, c.y1, c.y2, " ", 0, 0, 1);
    float x, xr, y, yt;
    feinfowinrect(x, xr, y, yt);
    EXPECT_NEAR(x, c.wantx, 1e-3f);
    EXPECT_NEAR(y, c.wanty, 1e-3f);
    fekillinfowin();
  }
}

}  // namespace
