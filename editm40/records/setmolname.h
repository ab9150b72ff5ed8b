// Names of the molecule positions of the current phase for the editor's selection lists.
#pragma once
#include <string>

namespace vorn {

// The name of position p of molecule m: the bare molecule name for a single position, else
// name, "#" and the position number in two places, blanks removed ("MOL#2", "MOL#12").
std::string molposname(int m, int p);
// Fills zakl.NMolPosName and zakl.MolPosName.
void setmolname();

}  // namespace vorn
