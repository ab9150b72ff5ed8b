// The atoms written into a Dragon map file.
#pragma once

namespace vorn {

// kind 4 from the export: the atoms of the current phase around the box of the shown map into
// the list of pdf, through the dialogs of the model maps; a choice equal to the previous one
// keeps the list without the second dialog. ich 0 when the list was made or kept, non-zero
// after a cancel.
void condefatfordragon(int kind, int& ich);

}  // namespace vorn
