// The crystal shape refined by the outside program X-Shape: the crystal file .crs, the files
// .eqv and .psi, X-Shape's settings file, the run, and the faces read back.
#pragma once
#include <string>
#include <vector>

namespace vorn {

void runxshape();
// The "Cell contents" dialog: the formula (parsed when its window is left) and Z of the current
// phase. ich 0 after Ok; 1 after Esc with the formula text as before.
void drreadcontents(int& ich);
// The lines of .crs from the data of the current phase, .m94 and the faces; false when an
// absorption cross-section cannot be read (reported).
bool xshapecrslines(std::vector<std::string>& lines);
// The settings lines with "LastFile=" + crs under "[X-SHAPE]", the other lines kept.
std::vector<std::string> xshapeini(std::vector<std::string> lines, const std::string& crs);

}  // namespace vorn
