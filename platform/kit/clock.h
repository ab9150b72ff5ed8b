// The clock, the stopwatch, processor time, pauses and the date.
// Tests switch to a test clock that moves only when they advance it (pauses advance it too),
// so double clicks, countdowns and waits are tested without sleeping.
#pragma once
#include <string>

namespace vorn {

// Time of day in milliseconds: the clock's hundredths of a second since midnight times 10.
int fegetsystemtime();
// Seconds since the previous call, 0 at the first; one stopwatch for the whole program.
float fetimediff();
// Processor time used so far, in seconds.
float feetime();
// Pause of t seconds, rounded to hundredths.
void fewait(float t);
// Date as dd-mm-yy ("???" when the clock gives no year) and time as hh:mm:ss.
void fedateandtime(std::string& date, std::string& time);

// Test hooks. The test clock starts at EPOCHMS (milliseconds since 1970, read as local time).
void clocktest(bool on, long long epochms = 0);
void clockadvance(int ms);
// Pause of ms milliseconds: sleeps, or advances the test clock.
void clockpause(int ms);

}  // namespace vorn
