// The cell metrics of the current phase and each of its composite parts.
#pragma once

namespace vorn {

// Derives every metric field of the parts 1..NComp of the current phase from the input cell
// of part 1, the W matrices and the modulation vectors. klist 1 copies error messages to the
// listing. On failure reports the error and sets ErrFlag = 1.
void setmet(int klist);

}  // namespace vorn
