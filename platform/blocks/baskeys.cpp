/*
 * Defines the session's one shared block; resetting restores blank, full-width names.
 */
#include "platform/blocks/baskeys.h"

namespace vorn {

Baskeys baskeys;

void resetbaskeys() { baskeys = Baskeys{}; }

}  // namespace vorn
