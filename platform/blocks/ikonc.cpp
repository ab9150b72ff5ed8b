/*
 * Holds the icons; a reset leaves the hit-test range 1..0, empty.
 */
#include "platform/blocks/ikonc.h"

namespace vorn {

Ikonc ikonc;

void resetikonc() { ikonc = Ikonc{}; }

}  // namespace vorn
