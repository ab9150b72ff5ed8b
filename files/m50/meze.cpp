/*
 * Holds the shared reflection limits and resets them to their defaults.
 */
#include "files/m50/meze.h"

namespace vorn {

Meze meze;

void resetmeze() { meze = Meze{}; }

}  // namespace vorn
