/*
 * Holds the shared `selw` object; a reset refills the window texts with 80 blanks.
 */
#include "platform/blocks/selw.h"

namespace vorn {

Selw selw;

void resetselw() { selw = Selw{}; }

}  // namespace vorn
