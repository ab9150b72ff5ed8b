/*
 * Reports the structure lock as -1, an unlocked structure as 0.
 */
#include "editm40/em40oklock.h"

#include "platform/units.h"

namespace vorn {

int em40oklock() { return units.StructureLocked != 0 ? -1 : 0; }

}  // namespace vorn
