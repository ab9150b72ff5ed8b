// The dialog "Basic commands" of the "dist" block: title, rounding, angles, coordination,
// distance limits, listing form and the peaks included.
#pragma once

namespace vorn {

void basiccommandsd();

}  // namespace vorn
