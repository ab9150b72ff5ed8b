// Atom and molecule records: the save area of one atom, moves of molecule records, deletion
// of empty molecules and of orthogonalisation definitions, and unit vectors.
#pragma once
#include <string_view>

namespace vorn {

// isw 0 sets atom i aside with all its parameters, s.u. and keys; otherwise the saved atom is
// written into slot i, whose key record gets the saved sizes.
void atsave(int i, int isw);
// Moves the molecule records first..last (with their positions) to start at target.
void molsun(int first, int last, int target);
// Deletes every molecule left without model atoms, with the orthogonalisation definitions of
// its positions.
void delmol();
// Deletes the orthogonalisation definition of that name (case ignored); nothing when none.
void delor(std::string_view name);
// u replaced by u / |u|; a zero vector is left as it is.
void vecnoro(float* u);

}  // namespace vorn
