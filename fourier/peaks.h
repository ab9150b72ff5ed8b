// The peak search of a map.
#pragma once

namespace vorn {

// Searches the map open on unit for peaks; klic 0 from the Fourier run.
void peaks(int klic, int unit);

}  // namespace vorn
