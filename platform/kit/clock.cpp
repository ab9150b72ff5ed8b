/*
 * Gives time of day, elapsed time, processor time, date and pauses, all switchable to a test
 * clock. Time of day, stopwatch and date read nowms, so one flag redirects them; feetime and
 * clockpause test the flag themselves.
 */
#include "platform/kit/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/blocks/baskeys.h"
#include "platform/kit/kit.h"

namespace vorn {

namespace {

bool testClock = false;
long long testNow = 0;    // ms since 1970
long long testStart = 0;  // for the processor time
bool stopwatchRunning = false;
long long stopwatchLast = 0;

long long nowms() {
  if (testClock) return testNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool brokendown(long long ms, std::tm& tm) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  // Test time is split as UTC, so results do not depend on the machine's time zone.
  if (testClock) return gmtime_r(&t, &tm) != nullptr;
  return localtime_r(&t, &tm) != nullptr;
}

}  // namespace

int fegetsystemtime() {
  long long ms = nowms();
  std::tm tm{};
  if (!brokendown(ms, tm)) return 0;
  // Milliseconds are cut to hundredths: 01:00:00.456 gives 360045 hundredths and returns 3600450.
  long long hundredths = (tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec) * 100 + (ms % 1000) / 10;
  return static_cast<int>(hundredths * 10);
}

float fetimediff() {
  long long now = nowms();
  float diff = stopwatchRunning ? static_cast<float>((now - stopwatchLast) / 1000.0) : 0.f;
  stopwatchRunning = true;
  stopwatchLast = now;
  return diff;
}

float feetime() {
  if (testClock) return static_cast<float>((testNow - testStart) / 1000.0);
  return static_cast<float>(static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
}

// A t of 0.256 is passed on as 26 hundredths.
void fewait(float t) { ioswait(static_cast<int>(std::lround(t * 100.f))); }

void fedateandtime(std::string& date, std::string& time) {
  std::tm tm{};
  char buf[32];
  if (!brokendown(nowms(), tm)) {
    date = "???";
    time = "00:00:00";
    return;
  }
  // tm counts months from 0 and years from 1900: 124 prints as 24.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", tm.tm_mday, tm.tm_mon + 1, (tm.tm_year + 1900) % 100);
  date = buf;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  time = buf;
}

void clocktest(bool on, long long epochms) {
  testClock = on;
  // Equal values make feetime start at 0; clearing the stopwatch keeps a difference from spanning
  // two clocks.
  testNow = testStart = epochms;
  stopwatchRunning = false;
}

void clockadvance(int ms) { testNow += ms; }

void clockpause(int ms) {
  if (ms <= 0) return;
  // A pause lets the eye follow a pressed button or a moving picture; in batch no one looks.
  if (testClock) testNow += ms;
  else if (baskeys.GraphicsOn) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace vorn
