// Cell volume and density of the current powder phase with their standard uncertainties.
#pragma once

#include "platform/memory/array1.h"
#include "crystal/model/metrics.h"

namespace vorn {

// Per powder phase: the density with its s.u. as the last change list computed it, and the
// mass fraction with its s.u. that the changes overview derives from it.
struct Phasemass {
  Arr1<float, MaxPhase> Density, DensityS, MassFrac, MassFracS;
};
extern Phasemass phasemass;
void resetphasemass();

// Volume of the current phase with its s.u. from .m85 into pwdc's volume fields.
void refcellvolume();
// The density of the phase from v, sv (0 for v = 0 or a missing atomic weight).
void refdensity(float& v, float& sv, float& rho, float& srho);

}  // namespace vorn
