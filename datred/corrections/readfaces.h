// The face editor "Face specification": the crystal faces of plochy listed by pages of 8,
// edited row by row, added as opposites or clones, transformed, and read from a face file.
#pragma once
#include <string_view>

namespace vorn {

// mode 1 from the absorption dialog (a changed list is offered for saving into .m94), 0 from
// the crystal-shape viewer. nbefore: NFaces at opening. ich 0 after Ok with the result kept;
// 1 after Esc, or a refused save, with the faces as they were.
void readfaces(int mode, int& nbefore, int& ich);
// The faces of a face file into plochy (at most 64): lines "face h k l d", "shape face h k l d"
// or, in a file without letters, "h k l d". Messages of its own; false when the file could not
// be opened (faces unchanged).
bool readfacefile(std::string_view name);

}  // namespace vorn
