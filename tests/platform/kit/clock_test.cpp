/*
 * Sets the test clock to known moments and checks the time, date, stopwatch and waiting calls
 * against it, so that no real time has to pass. A last test covers the splitting of message words,
 * the turning of a mouse position into canvas units and the pointer shapes.
 */
#include <gtest/gtest.h>

#include "platform/kit/clock.h"
#include "platform/dll/pointer.h"
#include "platform/window_scratch.h"

using namespace vorn;

namespace {

class Clock : public windowtest::WindowTest {};

// 2026-12-15 13:45:30.127 and 2001-02-03 04:05:06 (milliseconds since 1970, UTC).
constexpr long long December = 1797342330127LL;
constexpr long long February = 981173106000LL;

}  // namespace

TEST_F(Clock, TimeOfDayAndDate) {
  clocktest(true, December);
  // (13 h 45 min 30 s) in hundredths, plus 12 hundredths, times 10.
  EXPECT_EQ(fegetsystemtime(), ((13 * 3600 + 45 * 60 + 30) * 100 + 12) * 10);
  std::string date, time;
  fedateandtime(date, time);
  EXPECT_EQ(date, "15-12-26");
  EXPECT_EQ(time, "13:45:30");
  clocktest(true, February);
  fedateandtime(date, time);
  EXPECT_EQ(date, "03-02-01");
  EXPECT_EQ(time, "04:05:06");
  EXPECT_EQ(fegetsystemtime(), (4 * 3600 + 5 * 60 + 6) * 1000);
}

TEST_F(Clock, StopwatchAndPausesRunOnTheTestClock) {
  clocktest(true, December);
  EXPECT_FLOAT_EQ(fetimediff(), 0.f);
  // Each fetimediff call gives the seconds since the one before and starts anew, hence the zero
  // right after 0.49.
  clockadvance(490);
  EXPECT_NEAR(fetimediff(), 0.49f, 1e-6);
  EXPECT_FLOAT_EQ(fetimediff(), 0.f);
  float cpu = feetime();
  int before = fegetsystemtime();
  fewait(0.255f);  // 26 hundredths
  EXPECT_EQ(fegetsystemtime() - before, 260);
  EXPECT_NEAR(fetimediff(), 0.26f, 1e-6);
  // The argument is in hundredths of a second: 150 adds 1500 ms to the 260 already waited, giving
  // 1760.
  ioswait(150);
  EXPECT_EQ(fegetsystemtime() - before, 1760);
  EXPECT_NEAR(feetime() - cpu, 1.76f, 1e-5);
}

TEST_F(Clock, MessageWordsAndPointer) {
  // Negative values divide towards zero: -65537 is -1 * 65536 - 1, so both words are -1, which
  // masking the bits would not give.
  struct Case {
    int v, hi, lo;
  } cases[] = {{0, 0, 0}, {65535, 0, 65535}, {65536, 1, 0}, {300 * 65536 + 12, 300, 12}, {-65537, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(hiword(c.v), c.hi) << c.v;
    EXPECT_EQ(loword(c.v), c.lo) << c.v;
  }
  start(400, 300);
  // The canvas is 279.4 units wide over 400 pixels, about 0.6985 units per pixel.
  const float p = 279.4f / 400;
  float x, y;
  fegraphicxyfrommessage(10 * 65536 + 20, x, y);  // column 20, row 10 from the top
  EXPECT_NEAR(x, 20 * p, 1e-4);
  EXPECT_NEAR(y, (300 - 10 - 1) * p, 1e-4);
  // The kit numbers the busy and the locator pointer the other way round.
  struct Shape {
    int ours, kits;
  } shapes[] = {{3, 1}, {1, 3}, {0, 0}, {5, 5}};
  for (const auto& s : shapes) {
    femouseshape(s.ours);
    EXPECT_EQ(kitcursorshape(), s.kits) << s.ours;
  }
  // The same shape again is not passed on.
  wcursorshape(0);
  // The loop ended with shape 5, so this repeat leaves the 0 set directly in the kit.
  femouseshape(5);
  EXPECT_EQ(kitcursorshape(), 0);
}
