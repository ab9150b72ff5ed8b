/*
 * Holds the box lines; resetting refills each with 75 blanks.
 */
#include "platform/blocks/infow.h"

namespace vorn {

Infow infow;

void resetinfow() { infow = Infow{}; }

}  // namespace vorn
