// Electroneutrality of a multipole refinement: one induced equation that keeps the
// occupancy-weighted sum of the valence populations at its starting value.
#pragma once

namespace vorn {

void setuppopv();

}  // namespace vorn
