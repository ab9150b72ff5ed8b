// The window scratch of the window tests with the event and item blocks reset, and helpers
// that drive the scripted message source.
#pragma once
#include <gtest/gtest.h>

#include "platform/dll/dllmessages.h"
#include "platform/window/drawing.h"
#include "platform/window/feevent.h"
#include "platform/fepc.h"
#include "platform/blocks/infow.h"
#include "platform/window/setconstants.h"
#include "window_scratch.h"

namespace eventtest {

inline void reseteventside() {
  vorn::resetevent();
  vorn::resetbut();
  vorn::resetedw();
  vorn::resetedwa();
  vorn::resetcross();
  vorn::resetselw();
  vorn::resetupdownc();
  vorn::resetsbw();
  vorn::resettahb();
  vorn::resetikonc();
  vorn::resetkart();
  vorn::resetinfow();
  vorn::dllscriptreset();
  vorn::resetfeevent();
}

struct Got {
  int type, number, abs;
};

// One positive-mode wait: the next event of the queue, or EventType 0.
inline Got next(int mode = 1) {
  vorn::feevent(mode);
  return {vorn::event.EventType, vorn::event.EventNumber, vorn::event.EventNumberAbs};
}

class EventTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    reseteventside();
  }
  void TearDown() override {
    reseteventside();
    WindowTest::TearDown();
  }
  // The graphics on an off-screen canvas, with the default sizes rounded as at start-up.
  void open(int width = 400, int height = 300) {
    start(width, height);
    vorn::setconstants();
  }
};

}  // namespace eventtest
