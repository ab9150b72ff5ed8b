// The peak search of a map: maxima and minima, merged over symmetry, listed, kept in .m46 per
// section along the internal axes and appended to .m40 as "max"/"min" atoms.
#pragma once

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPeaks = 1000;

// Shared block `cpeaks`: the peak list of one search.
struct Cpeaks {
  int PeakKey0 = 0;  // the admission threshold: 0 while the list is not full
  Arr1<int, MaxPeaks> PeakKey;
  Arr1<int, MaxPeaks> PeakOrder;
  Arr2<float, 3, MaxPeaks> PeakXYZ;
  float PeakMergeDist = 0.1f;  // A
};
extern Cpeaks cpeaks;

// Searches the map open on unit for peaks; klic 0 from the Fourier run and from Contour.
void peaks(int klic, int unit);
// Offers the peak at x with height key to the list of n peaks (at most nmax).
void zarad(const float* x, int key, int& n, int nmax, int mode);
// Reads the next section of the map into buffer (1..3); values negated for sign < 0.
void cteni(float* buffer, int sign, int& record, int& count, int unit);

}  // namespace vorn
