#pragma once

namespace vorn {

// Puts the powder commands into the main program's slots.
void installpowder();

}  // namespace vorn
