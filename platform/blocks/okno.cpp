/*
 * Holds the shared `okno` object; a reset returns LineType to 1, solid lines.
 */
#include "platform/blocks/okno.h"

namespace vorn {

Okno okno;

void resetokno() { okno = Okno{}; }

}  // namespace vorn
