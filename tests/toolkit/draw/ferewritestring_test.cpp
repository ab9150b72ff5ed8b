#include <gtest/gtest.h>

#include <vector>

#include "toolkit/draw/ferewritestring.h"
#include "platform/kit/kit.h"
#include "toolkit/toolkit_scratch.h"

using namespace vorn;
using toolkittest::at;
using toolkittest::rgb;

namespace {

class Ferewritestring : public toolkittest::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    openexact();
    // A font whose advance is exactly 2 units (20 pixels): DejaVu Sans Mono advances 1233/2048
    // of its em, which the kit makes 4 units times the x scale.
    igrcharsize(2.0f / (4.0f * 1233.f / 2048.f), w95.BasicFontYScale);
    grc.CharWidth = 2.0f;
  }
  static std::vector<std::uint32_t> band() {
    std::vector<std::uint32_t> out;
    for (float y = 45.f; y <= 55.f; y += 0.1f)
      for (float x = 20.f; x <= 120.f; x += 0.1f) out.push_back(at(x, y));
    return out;
  }
  static void clear() { fefillrectangle(0.f, 200.f, 0.f, 90.f, 4, 0, 0, colors.ColorWhite); }
};

}  // namespace

TEST_F(Ferewritestring, EndsAsAFreshDrawingOfTheNewText) {
  struct Case {
    const char* old;
    const char* neu;
    const char* just;
  } cases[] = {{"123.45", "123.46", "L"}, {"123.45", "923.40", "L"}, {"12", "12345", "L"},
               {"12345", "12", "L"},      {"abc", "   ", "L"},        {"12", "1234", "C"},
               {"same", "same", "C"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.old) + " -> " + c.neu + " " + c.just);
    clear();
    feoutst(0, 70.f, 50.f, c.neu, c.just, colors.ColorBlack);
    auto fresh = band();
    clear();
    feoutst(0, 70.f, 50.f, c.old, c.just, colors.ColorBlack);
    ferewritestring(0, 70.f, 50.f, c.old, c.neu, c.just, colors.ColorWhite, colors.ColorBlack);
    EXPECT_EQ(band(), fresh);
  }
}

TEST_F(Ferewritestring, OnlyTheChangedCharacterIsRedrawn) {
  clear();
  feoutst(0, 70.f, 50.f, "123.45", "L", colors.ColorBlack);
  // A red mark over the first five characters shows whether they are drawn again.
  fefillrectangle(70.f, 70.f + 5 * grc.CharWidth - 0.2f, 51.f, 51.f, 4, 0, 0, colors.ColorRed);
  if (grc.OutputDeferred) fereleaseoutput();
  ferewritestring(0, 70.f, 50.f, "123.45", "123.46", "L", colors.ColorWhite, colors.ColorBlack);
  EXPECT_FALSE(grc.OutputDeferred);  // released again as it was
  for (float x = 70.f; x < 70.f + 5 * grc.CharWidth - 0.3f; x += 0.1f) EXPECT_EQ(at(x, 51.f), rgb(colors.ColorRed)) << x;
}
