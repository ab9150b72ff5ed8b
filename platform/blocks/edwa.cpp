/*
 * Holds the typing state; a reset returns ClickPos to -1.
 */
#include "platform/blocks/edwa.h"

namespace vorn {

Edwa edwa;

void resetedwa() { edwa = Edwa{}; }

}  // namespace vorn
