/*
 * Keeps the button table; a reset marks all 100 slots removed.
 */
#include "platform/blocks/but.h"

namespace vorn {

But but;

void resetbut() { but = But{}; }

}  // namespace vorn
