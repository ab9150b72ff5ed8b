// The "History" dialog of recent structures.
#pragma once
#include <string>

namespace vorn {

// Shows the entries of the history file with their usage state; "%Delete" drops the selected
// ones, "%Clear" all, "%Focus" ends like Ok with focus = 1. After Ok or "%Focus" name is the
// first selected structure and its directory is current; the file is rewritten when entries
// were deleted and removed when none is left. ErrFlag 0 then, non-zero after Esc or when the
// history file cannot be read.
void fehistory(std::string& name, int& focus);

}  // namespace vorn
