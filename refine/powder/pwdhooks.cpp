/*
 * Holds the single shared hook table; resetting it empties every slot.
 */
#include "refine/powder/pwdhooks.h"

namespace vorn {

PwdHooks pwdhooks;

void resetpwdhooks() { pwdhooks = PwdHooks{}; }

}  // namespace vorn
