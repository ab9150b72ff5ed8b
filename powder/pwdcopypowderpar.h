// Copying the profile parameters of one phase to another, or resetting a phase to defaults.
#pragma once

namespace vorn {

// Source 0 gives the defaults; target (a phase number) is left current.
void pwdcopypowderpar(int source, int target);

}  // namespace vorn
