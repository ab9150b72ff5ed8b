/*
 * Keeps the edit windows; resetting sets EdwFirst to 1 throughout.
 */
#include "platform/blocks/edw.h"

namespace vorn {

Edw edw;

void resetedw() { edw = Edw{}; }

}  // namespace vorn
