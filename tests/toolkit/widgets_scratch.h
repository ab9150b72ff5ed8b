// The off-screen window of the event tests with the dialog and widget state reset, and pixel
// read-back from the off-screen canvas in canvas units.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/events_scratch.h"
#include "platform/kit/kit.h"
#include "toolkit/widgets/fedrtx.h"
#include "toolkit/quest.h"

namespace widgettest {

constexpr std::uint32_t White = 0xFFFFFF, Black = 0x000000, Gray = 0x808080, LightGray = 0xC0C0C0;

// A picture of the canvas; positions are canvas units, rounded to the pixel they fall on.
struct Canvas {
  std::vector<std::uint32_t> px;
  int width = 0, height = 0;
  int col(float x) const { return static_cast<int>(std::lround(x / vorn::worksp.PixelWidth)); }
  int row(float y) const { return height - 1 - static_cast<int>(std::lround(y / vorn::worksp.PixelHeight)); }
  std::uint32_t at(float x, float y) const { return pixel(col(x), row(y)); }
  std::uint32_t pixel(int c, int r) const {
    if (c < 0 || r < 0 || c >= width || r >= height) return 0xDEADBE;
    return px[static_cast<std::size_t>(r) * width + c];
  }
  // Pixels of colour RGB in the rectangle x1..x2, y1..y2 (inclusive pixels).
  int count(float x1, float x2, float y1, float y2, std::uint32_t rgb) const {
    int n = 0;
    for (int c = col(x1); c <= col(x2); ++c)
      for (int r = row(y2); r <= row(y1); ++r) n += pixel(c, r) == rgb;
    return n;
  }
};

inline Canvas snap(int handle = -1) {
  Canvas c;
  c.px = vorn::kitsnapshot(handle < 0 ? vorn::w95.CanvasBitmap : handle, c.width, c.height);
  return c;
}

class WidgetTest : public eventtest::EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    vorn::resetquest();
    vorn::resetfedrtx();
    open(800, 600);
    p = vorn::worksp.PixelWidth;
    q = vorn::worksp.PixelHeight;
  }
  void TearDown() override {
    vorn::resetfedrtx();
    vorn::resetquest();
    EventTest::TearDown();
  }
  // The canvas painted LightGray, as a dialog's face.
  void face() {
    vorn::fefillrectangle(0.f, 279.4f, 0.f, 279.4f, 4, 0, 0, vorn::colors.ColorLightGray);
  }
  float p = 0.f, q = 0.f;
};

}  // namespace widgettest
