// The dialog of the sin(theta)/lambda and intensity limits of the peaks taken.
#pragma once

namespace vorn {

// source 1 or 2: intensity limits; any other source: I/sig(I) limits and the choice between
// indexing and export (makeindexing, set only then). ich 0 for Ok (values read back), else Esc.
void drkumaindexlimits(int source, float& sinthlmin, float& sinthlmax, float& low, float& high, bool& makeindexing,
                       int& ich);

}  // namespace vorn
