// Site-symmetry record of every atom (block symms).
#pragma once

namespace vorn {

// Fills symms for atoms 1..NAtAll, each in its own phase and composite part; the phase
// current at the call is current again at the end.
void specat();

}  // namespace vorn
