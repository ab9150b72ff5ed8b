/*
 * Scans the up-down states from index 1 and stops at the first 0.
 */
#include "toolkit/widgets/fenextupdown.h"

#include "platform/blocks/updownc.h"

namespace vorn {

int fenextupdown() {
  for (int i = 1; i <= MaxUpDown; ++i)
    if (updownc.UpDownState(i) == 0) return i;
  return 0;
}

}  // namespace vorn
