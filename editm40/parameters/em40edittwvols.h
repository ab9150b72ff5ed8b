// The dialog of the volume fractions of the twin domains ("Edit twin parameters") or of the
// phases of a powder structure ("Edit phase fractions"), with their keys.
#pragma once

namespace vorn {

// ich 0 after Ok, which stores fractions 2.. and their keys and writes .m40; 1 after Esc.
void em40edittwvols(int& ich);

}  // namespace vorn
