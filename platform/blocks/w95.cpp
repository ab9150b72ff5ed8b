/*
 * Holds the shared `w95` object; a reset only overwrites the bitmap handle numbers, it releases
 * nothing.
 */
#include "platform/blocks/w95.h"

namespace vorn {

W95 w95;

void resetw95() { w95 = W95{}; }

}  // namespace vorn
