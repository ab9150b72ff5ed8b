// Passing over comment records of a keyword file.
#pragma once

namespace vorn {

// Leaves the unit before its next record that does not begin with "#" or "*".
// ErrFlag 2 at the end of the file, 1 on a read error.
void skipcomments(int unit);

}  // namespace vorn
