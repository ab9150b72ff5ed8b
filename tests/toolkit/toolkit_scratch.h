// The event scratch with the dialog table reset as well, and pixel helpers in canvas units.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/window/drawing.h"
#include "platform/events_scratch.h"
#include "platform/kit/kit.h"
#include "toolkit/quest.h"

namespace toolkittest {

class ToolkitTest : public eventtest::EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    vorn::resetquest();
    vorn::drawinghooks = vorn::DrawingHooks{};
  }
  void TearDown() override {
    vorn::resetquest();
    vorn::drawinghooks = vorn::DrawingHooks{};
    EventTest::TearDown();
  }
  // 2794 pixels across: one pixel is 0.1 canvas units, so every size of the dialogs is exact.
  // HEIGHT pixels high (1000 by default: 100 units).
  void openexact(int height = 1000) {
    vorn::kitsetscreensize(3000, height + 200);
    open(2794, height);
  }
};

// Colour (0xRRGGBB) of the canvas bitmap under canvas position (x, y).
inline std::uint32_t at(float x, float y) {
  vorn::igrselect(2, vorn::w95.CanvasBitmap);
  int r, g, b;
  vorn::igrgetpixelrgb(x, y, r, g, b);
  if (!vorn::grc.OutputDeferred) vorn::igrselect(1);
  return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}

inline std::uint32_t rgb(int colour) { return vorn::kitpalette(colour); }

}  // namespace toolkittest
