/*
 * Holds the shared instance; resetting assigns a freshly default-constructed value.
 */
#include "platform/updownc.h"

namespace vorn {

Updownc updownc;

void resetupdownc() { updownc = Updownc{}; }

}  // namespace vorn
