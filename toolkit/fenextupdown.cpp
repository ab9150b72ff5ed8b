/*
 * Returns the lowest up-down number whose state is 0, or 0 when none is free.
 */
#include "toolkit/fenextupdown.h"

#include "platform/updownc.h"

namespace vorn {

int fenextupdown() {
  for (int i = 1; i <= MaxUpDown; ++i)
    if (updownc.UpDownState(i) == 0) return i;
  return 0;
}

}  // namespace vorn
