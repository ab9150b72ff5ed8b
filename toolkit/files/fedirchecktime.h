// The cancel offer of a long directory listing.
#pragma once

namespace vorn {

// Called between entries of a listing that began at t0 (milliseconds of fegetsystemtime).
// After 3000 ms a message tells that Esc cancels (started becomes 1); from then on one event
// is looked at per call, and Esc answered Yes sets cancel = 1.
void fedirchecktime(int& started, int t0, int& cancel);

}  // namespace vorn
