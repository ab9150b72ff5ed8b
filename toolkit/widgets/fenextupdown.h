// The next free up-down arrow.
#pragma once

namespace vorn {

// The lowest global index 1..50 of a removed arrow, 0 when all are in use; reserves nothing.
int fenextupdown();

}  // namespace vorn
