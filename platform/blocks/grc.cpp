/*
 * Holds font and input state; resetting re-enables HitTestOn and UseViewer.
 */
#include "platform/blocks/grc.h"

namespace vorn {

Grc grc;

void resetgrc() { grc = Grc{}; }

}  // namespace vorn
