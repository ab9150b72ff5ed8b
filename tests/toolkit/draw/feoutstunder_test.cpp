#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/draw/feoutstunder.h"
#include "platform/kit/kit.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class Feoutstunder : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    // A font whose advance is exactly 2 units (20 pixels): DejaVu Sans Mono advances 1233/2048
    // of its em, which the kit makes 4 units times the x scale.
    igrcharsize(2.0f / (4.0f * 1233.f / 2048.f), w95.BasicFontYScale);
    grc.CharWidth = 2.0f;
  }
  // The pixels of the band y1..y2 of the canvas, whole rows.
  static std::vector<std::uint32_t> band(float y1, float y2) {
    std::vector<std::uint32_t> out;
    for (float y = y1; y <= y2; y += 0.1f)
      for (float x = 20.f; x <= 120.f; x += 0.1f) out.push_back(at(x, y));
    return out;
  }
  void clear() { fefillrectangle(0.f, 200.f, 0.f, 90.f, 4, 0, 0, colors.ColorWhite); }
};

}  // namespace

TEST_F(Feoutstunder, JustificationUsesTheLettersOnly) {
  struct Case {
    const char* label;
    const char* shown;
    const char* hotkey;
  } cases[] = {{"%Open", "Open", "o"}, {"Ope%n", "Open", "n"}, {"Op%En", "OpEn", "e"}, {"Open", "Open", " "}};
  // Centred, right-justified (a label ending left of its box) and left-justified alike.
  for (const char* just : {"C", "R", "L"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(just) + " " + c.label);
      clear();
      feoutst(0, 70.f, 50.f, c.shown, just, colors.ColorBlack);
      auto plain = band(45.f, 55.f);
      clear();
      std::string hot = "?";
      feoutstunder(0, 70.f, 50.f, c.label, just, colors.ColorBlack, -1, hot);
      EXPECT_EQ(hot, c.hotkey);
      EXPECT_EQ(band(45.f, 55.f), plain);
      EXPECT_FLOAT_EQ(fetxlengthunder(c.label), 4 * grc.CharWidth);
    }
  EXPECT_FLOAT_EQ(fetxlengthunder("a%%b"), 3 * grc.CharWidth);  // only the first "%" goes
}

TEST_F(Feoutstunder, HotKeyColourAndUnderline) {
  clear();
  std::string hot;
  const float x = 70.f, y = 50.f;
  feoutstunder(0, x, y, "%Save", "L", colors.ColorBlack, colors.ColorRed, hot);
  EXPECT_EQ(hot, "s");
  // The hot key (the first cell) is red with a red line under it; the rest is black.
  const float cw = grc.CharWidth, ch = grc.CharHeight;
  int red = 0, black = 0, redlater = 0;
  for (float px = x; px < x + 4 * cw; px += 0.1f)
    for (float py = y - ch / 2 + 0.1f; py <= y + ch / 2; py += 0.1f) {
      std::uint32_t c = at(px, py);
      if (px < x + cw - 0.05f) red += c == rgb(colors.ColorRed);
      else redlater += c == rgb(colors.ColorRed);
      black += c == rgb(colors.ColorBlack);
    }
  EXPECT_GT(red, 0);
  EXPECT_GT(black, 0);
  EXPECT_EQ(redlater, 0);
  int line = 0;
  for (float px = x; px <= x + cw; px += 0.1f) line += at(px, y - ch / 2) == rgb(colors.ColorRed);
  EXPECT_GE(line, static_cast<int>(cw / 0.1f) - 1);
  // Relative to a dialog it lands where the absolute position would.
  auto absolute = band(45.f, 55.f);
  clear();
  quest.QuestXMin(1) = 30.f;
  quest.QuestYMin(1) = 20.f;
  feoutstunder(1, x - 30.f, y - 20.f, "%Save", "L", colors.ColorBlack, colors.ColorRed, hot);
  EXPECT_EQ(band(45.f, 55.f), absolute);
}
