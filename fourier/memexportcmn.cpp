/*
 * Holds the export's single settings block and restores its defaults.
 */
#include "fourier/memexport.h"

namespace vorn {

Memexportcmn memexportcmn;

void resetmemexportcmn() { memexportcmn = Memexportcmn{}; }

}  // namespace vorn
