/*
 * Defines the shared frame state; a reset assigns a freshly default-built object.
 */
#include "main/framestate.h"

namespace vorn {

FrameState framestate;

void resetframestate() { framestate = FrameState(); }

}  // namespace vorn
