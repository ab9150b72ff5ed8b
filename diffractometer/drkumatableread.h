// The peaks and the orientation matrix of a KUMA peak table open on a unit, into the held list.
#pragma once

namespace vorn {

// Limits: intensity 0..10^6 (reset here), sin(theta)/lambda from drpeaks; above 999 peaks the
// limits dialog first. Result 0 done, 1 ended (Esc, no count, or an unreadable record after
// its report).
int drkumatableread(int unit);

}  // namespace vorn
