// The editor of the "dist" command block: a menu of dialogs over the loaded commands, the
// block written back when the menu is left.
#pragma once

namespace vorn {

void setcommandsdist();
// Only the bond-valence dialog, the block saved without asking.
void setcommandsdistfromrivavo();
// The t grid, print period, t-tables and occupancy limits of modulated structures.
void modulationcommandsd();

}  // namespace vorn
