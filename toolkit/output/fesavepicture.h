// Saving a picture: the dialog that chooses the format and the file, and the output around
// the component's second drawing.
#pragma once
#include <string>
#include <string_view>

namespace vorn {

// The dialog in a free slot. NFORMATS 0 offers all nine formats and the choice between this
// picture and all pictures; a positive value the first NFORMATS formats. Results in
// commhc.HardCopy (0 after Esc) and commhc.HcFileName.
void fesavepicture(std::string_view title, int nformats);
// The same in dialog slot ID, or in a free slot for ID 0.
void fesavepicturesub(int id, std::string_view title, int nformats);
// The proposed file of format K: the structure's base name, the lowest number 0 to 99 for
// which no such file exists, and the format's extension; blank when all hundred exist.
std::string pictureproposal(int k);

// ACTION "open" or "close" of the output TYPE (as commhc.HardCopy); ICH 1 when the output
// could not be started.
void fehardcopy(int type, std::string_view action, int& ich);

}  // namespace vorn
