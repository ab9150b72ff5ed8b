// The powder simulation switch: a scratch structure "tmpsim" with the current basic data and
// model but no measured profile, refined with "simul" on.
#pragma once

namespace vorn {

// Switches the simulation on (to "tmpsim") or off (back to the structure it left).
void pwdsimulation();

}  // namespace vorn
