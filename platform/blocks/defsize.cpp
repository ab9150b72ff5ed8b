/*
 * Holds the item sizes; a reset discards start-up's pixel rounding.
 */
#include "platform/blocks/defsize.h"

namespace vorn {

Defsize defsize;

void resetdefsize() { defsize = Defsize{}; }

}  // namespace vorn
