/*
 * Holds the shared `updownc` object; a reset assigns a newly built block over it.
 */
#include "platform/blocks/updownc.h"

namespace vorn {

Updownc updownc;

void resetupdownc() { updownc = Updownc{}; }

}  // namespace vorn
