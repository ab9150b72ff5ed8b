#pragma once

namespace vorn {

// Prepares zakladd, m94info and the structure's files for data reduction; runs the first
// import when there is no .m95. ErrFlag 1 when data reduction cannot go on.
void prelimdatred();

}  // namespace vorn
