// Cell volume and density of the current powder phase with their standard uncertainties.
#pragma once

namespace vorn {

// Volume of the current phase with its s.u. from .m85 into pwdc's volume fields.
void refcellvolume();
// The density of the phase from v, sv (0 for v = 0 or a missing atomic weight).
void refdensity(float& v, float& sv, float& rho, float& srho);

}  // namespace vorn
