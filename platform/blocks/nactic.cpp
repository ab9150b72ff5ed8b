/*
 * Holds the shared `nactic` object; a reset puts KeyPos at 80, which calls for a new line.
 */
#include "platform/blocks/nactic.h"

namespace vorn {

Nactic nactic;

void resetnactic() { nactic = Nactic{}; }

}  // namespace vorn
