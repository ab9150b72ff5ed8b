// The definitions of orthogonalised modulation functions: their list and edit dialogs, and a
// copy of the structure with the orthogonalised functions turned back into harmonic waves.
#pragma once
#include <string>
#include <vector>

namespace vorn {

// Centre and width of the crenel (or else of the saw-tooth) of the atom or molecule position
// of that ktatmol code; false when it has neither.
bool orthointerval(int code, float& x40, float& delta);
// Atoms and positions with a crenel or a saw-tooth that have no definition yet.
std::vector<std::string> orthocandidates();
// Removes definition k: its object loses the link, the later ones move down.
void deleteortho(int k);
// OrthoSel and PosOrthoSel set again from the names of the definitions.
void linkortho();
// ich 0 when the changes are kept, 1 after a cancel that restored the model.
void defortho(int& ich);
// Writes the structure with harmonic waves into base name + ".m49"; .m40 and the model stay.
void zmortho(int& ich);

}  // namespace vorn
