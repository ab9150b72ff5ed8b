#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/kit/clock.h"
#include "platform/blocks/okno.h"
#include "toolkit/widgets/febutton.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class Febutton : public toolkittest::ToolkitTest {
 protected:
  // Button 1 at 50..80 x 50..57 on a black canvas, one pixel being 0.1 units.
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    fefillrectangle(0.f, worksp.XMaxBasWin, 0.f, worksp.YMaxBasWin, 4, 0, 0, colors.ColorBlack);
    febuttonmake(1, 0, 50.f, 50.f, 30.f, 7.f, "%Save");
  }
  std::vector<std::uint32_t> canvas() { return windowtest::pixels(w95.CanvasBitmap); }
  // Columns and rows (from the top) of the pixels that differ between two pictures.
  static bool within(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, float x1,
                     float x2, float y1, float y2) {
    int c1, r1, c2, r2;
    igrunitstopixels(x1, y2, c1, r1);
    igrunitstopixels(x2, y1, c2, r2);
    int w = w95.WindowWidth, h = w95.WindowHeight;
    bool differs = false;
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        std::size_t k = static_cast<std::size_t>(row) * w + col;
        if (a[k] == b[k]) continue;
        differs = true;
        int up = h - 1 - row;
        if (col < c1 || col > c2 || up < r2 || up > r1) return false;
      }
    return differs;
  }
};

}  // namespace

TEST_F(Febutton, ReleasedAndPressedLooks) {
  const float p = 0.1f;
  febuttonopen(1, 1);
  EXPECT_EQ(but.ButtonState(1), 1);
  EXPECT_EQ(but.ButtonHotKey(1), "s");
  // Face, then a 2-pixel bevel: White above and left, Gray below and right.
  EXPECT_EQ(at(50.f + p, 50.f + p), rgb(colors.ColorLightGray));
  for (float d : {p, 2 * p}) {
    EXPECT_EQ(at(50.f - d, 53.5f), rgb(colors.ColorWhite));
    EXPECT_EQ(at(65.f, 57.f + d), rgb(colors.ColorWhite));
    EXPECT_EQ(at(80.f + d, 53.5f), rgb(colors.ColorGray));
    EXPECT_EQ(at(65.f, 50.f - d), rgb(colors.ColorGray));
  }
  EXPECT_EQ(at(50.f - 3 * p, 53.5f), rgb(colors.ColorBlack));
  auto released = canvas();
  febuttonon(1);
  EXPECT_EQ(but.ButtonState(1), 2);
  // A 1-pixel bevel with the colours exchanged around a face grown by a pixel.
  EXPECT_EQ(at(50.f - p, 53.5f), rgb(colors.ColorLightGray));
  EXPECT_EQ(at(50.f - 2 * p, 53.5f), rgb(colors.ColorGray));
  EXPECT_EQ(at(80.f + 2 * p, 53.5f), rgb(colors.ColorWhite));
  EXPECT_EQ(at(65.f, 50.f - 2 * p), rgb(colors.ColorWhite));
  EXPECT_EQ(at(65.f, 57.f + 2 * p), rgb(colors.ColorGray));
  auto pressed = canvas();
  // The pressed button covers exactly the released one.
  EXPECT_TRUE(within(released, pressed, 50.f - 2 * p, 80.f + 2 * p, 50.f - 2 * p, 57.f + 2 * p));
  febuttonoff(1);
  EXPECT_EQ(canvas(), released);
}

TEST_F(Febutton, DisabledClosedAndRemoved) {
  const float p = 0.1f;
  auto before = canvas();
  // Made and never opened: invisible.
  EXPECT_EQ(but.ButtonState(1), 4);
  febuttondisable(1);
  EXPECT_EQ(but.ButtonState(1), 3);
  EXPECT_EQ(but.ButtonHotKey(1), "s");
  // The bevel of an active button around a LightGray face, the label faded to Gray and not
  // underlined: no Black on the face, where an active button draws its label Black.
  auto faceinks = [&](bool& black, bool& gray) {
    black = gray = false;
    for (float x = 50.f + p; x < 80.f; x += p)
      for (float y = 50.f + p; y < 57.f; y += p) {
        std::uint32_t c = at(x, y);
        black = black || c == rgb(colors.ColorBlack);
        gray = gray || c == rgb(colors.ColorGray);
        EXPECT_TRUE(c == rgb(colors.ColorGray) || c == rgb(colors.ColorLightGray) || c == rgb(colors.ColorBlack));
      }
  };
  bool black, gray;
  faceinks(black, gray);
  EXPECT_FALSE(black);
  EXPECT_TRUE(gray);
  EXPECT_EQ(at(50.f - p, 53.5f), rgb(colors.ColorWhite));
  EXPECT_EQ(at(80.f + p, 53.5f), rgb(colors.ColorGray));
  febuttonopen(1, 1);
  faceinks(black, gray);
  EXPECT_TRUE(black);
  EXPECT_FALSE(gray);
  febuttondisable(1);
  febuttonclose(1);
  EXPECT_EQ(but.ButtonState(1), 4);
  EXPECT_EQ(but.ButtonHotKey(1), "s");
  EXPECT_EQ(at(50.f - 2 * p, 50.f - 2 * p), rgb(colors.ColorLightGray));
  EXPECT_EQ(at(80.f + 2 * p, 57.f + 2 * p), rgb(colors.ColorLightGray));
  EXPECT_EQ(at(80.f + 3 * p, 57.f + 3 * p), rgb(colors.ColorBlack));
  febuttonremove(1);
  EXPECT_EQ(but.ButtonState(1), 0);
  EXPECT_EQ(but.ButtonHotKey(1), " ");
  // Nothing leaves state 0 but a new make.
  auto gone = canvas();
  for (int s : {1, 2, 3, 4}) febuttonopen(1, s);
  febuttonoff(1);
  EXPECT_EQ(but.ButtonState(1), 0);
  EXPECT_EQ(canvas(), gone);
  EXPECT_NE(gone, before);
  // A button made and removed without being opened still paints its area LightGray.
  febuttonmake(2, 0, 100.f, 50.f, 10.f, 7.f, "x");
  febuttonremove(2);
  EXPECT_EQ(at(105.f, 53.f), rgb(colors.ColorLightGray));
}

TEST_F(Febutton, OpenWithOtherCodesAndTheSameStateDoNothing) {
  febuttonopen(1, 1);
  auto shown = canvas();
  for (int s : {5, -1, 1}) {
    febuttonopen(1, s);
    EXPECT_EQ(but.ButtonState(1), 1) << s;
  }
  EXPECT_EQ(canvas(), shown);
}

TEST_F(Febutton, ArrowLabels) {
  const float cx = 65.f, cy = 53.5f;
  struct Case {
    const char* label;
    bool tipdown, tipup;
  } cases[] = {{"#", true, false}, {"^", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    febuttonmake(1, 0, 50.f, 50.f, 30.f, 7.f, c.label);
    but.ButtonHotKey(1) = "z";
    febuttonopen(1, 1);
    EXPECT_EQ(but.ButtonHotKey(1), " ");
    EXPECT_EQ(at(cx, cy - 1.5f) == rgb(colors.ColorBlack), c.tipdown);
    EXPECT_EQ(at(cx, cy + 1.5f) == rgb(colors.ColorBlack), c.tipup);
    febuttonremove(1);
  }
  // "#" with more characters is a text.
  febuttonmake(1, 0, 50.f, 50.f, 30.f, 7.f, "#%a");
  febuttonopen(1, 1);
  EXPECT_EQ(but.ButtonHotKey(1), "a");
}

TEST_F(Febutton, ImmediateShowingInARunningDialog) {
  febuttonopen(1, 1);
  ASSERT_TRUE(grc.OutputDeferred);
  int t0 = fegetsystemtime();
  // Without ButtonImmediate nothing waits and nothing reaches the window.
  febuttonon(1);
  febuttonoff(1);
  EXPECT_EQ(fegetsystemtime(), t0);
  EXPECT_NE(windowtest::pixels(0), canvas());
  but.ButtonImmediate = 1;
  febuttonon(1);
  EXPECT_TRUE(grc.OutputDeferred);
  EXPECT_EQ(windowtest::pixels(0), canvas());
  EXPECT_EQ(fegetsystemtime(), t0);
  febuttonoff(1);
  EXPECT_EQ(fegetsystemtime(), t0 + 100);
  EXPECT_EQ(windowtest::pixels(0), canvas());
  // Already released: no drawing and no pause.
  febuttonoff(1);
  EXPECT_EQ(fegetsystemtime(), t0 + 100);
  // Open and disable never wait or show.
  febuttonopen(1, 2);
  febuttonopen(1, 1);
  febuttondisable(1);
  EXPECT_EQ(fegetsystemtime(), t0 + 100);
}

TEST_F(Febutton, FocusMark) {
  febuttonopen(1, 1);
  auto plain = canvas();
  febuttonselect(1);
  int dots = 0;  // on the dotted left side, every other pixel
  for (int k = 0; k <= 66; ++k) dots += at(50.2f, 50.2f + 0.1f * k) == rgb(colors.ColorBlack);
  EXPECT_GE(dots, 30);
  EXPECT_EQ(okno.LineType, 1);
  EXPECT_TRUE(within(plain, canvas(), 50.2f, 79.8f, 50.2f, 56.8f));
  febuttondeselect(1);
  EXPECT_EQ(canvas(), plain);
  EXPECT_EQ(but.ButtonState(1), 1);
}

TEST_F(Febutton, HotKeyAndPressesThroughTheEventWait) {
  using eventtest::next;
  febuttonopen(1, 1);
  but.ButtonMax = 1;  // the current dialog's run
  grc.DoubleClickOn = true;
  // Two quick presses on the open button are two button events.
  dllscriptpress(65.f, 53.f);
  dllscriptpress(65.f, 53.f);
  for (int k = 0; k < 2; ++k) {
    auto g = next();
    EXPECT_EQ(g.type, kEventButton);
    EXPECT_EQ(g.number, 1);
  }
  // Alt+S: the key-down without a character of its own, then the button.
  dllscriptkey('S', DllAlt);
  EXPECT_EQ(next().type, kEventAltKey);
  auto g = next();
  EXPECT_EQ(g.type, kEventButton);
  EXPECT_EQ(g.abs, 1);
  // Disabled, it keeps its hot key but is not matched.
  febuttondisable(1);
  EXPECT_EQ(but.ButtonHotKey(1), "s");
  dllscriptkey('S', DllAlt);
  next();
  g = next();
  EXPECT_EQ(g.type, kEventAltKey);
  EXPECT_EQ(g.number, 's');
  dllscriptpress(65.f, 53.f);
  EXPECT_EQ(next().type, kEventPointer);
}
