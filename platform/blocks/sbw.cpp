/*
 * Holds the shared `sbw` object; a reset leaves SbwActive at 0, so no window takes keys.
 */
#include "platform/blocks/sbw.h"

namespace vorn {

Sbw sbw;

void resetsbw() { sbw = Sbw{}; }

}  // namespace vorn
