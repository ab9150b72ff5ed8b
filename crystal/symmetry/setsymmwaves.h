// Which wave of the phase's set each operator maps each wave onto (KWaveSymm).
#pragma once

namespace vorn {

// For every part and operator of the current phase and every wave slot k: l when the image
// of wave k is wave l, -l when it is the opposite of wave l (first match of m, then -m, over
// the 32 slots), 0 when it is no wave of the set. Other phases are untouched.
void setsymmwaves();

}  // namespace vorn
