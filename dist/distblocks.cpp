/*
 * Holds the shared Dist blocks and resets two to their defaults.
 */
#include "dist/dist.h"

namespace vorn {

Kliced kliced;
Disuhl disuhl;
Angles angles;
Vencd vencd;

void resetangles() { angles = Angles{}; }
void resetvencd() { vencd = Vencd{}; }

}  // namespace vorn
