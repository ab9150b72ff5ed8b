/*
 * Maps the structure lock flag to the Ok argument that dialogs pass to fequestcreate.
 */
#include "editm40/parameters/em40oklock.h"

#include "platform/blocks/units.h"

namespace vorn {

int em40oklock() { return units.StructureLocked != 0 ? -1 : 0; }

}  // namespace vorn
