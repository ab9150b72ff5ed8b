// Wave counts read from a structure file: each indexes the wave tables of its atom or position.
#pragma once
#include "crystal/params.h"

namespace vorn {

// True when each of the k counts lies in 0..MaxWave.
inline bool wavecountsfit(const int* counts, int k) {
  for (int i = 0; i < k; ++i)
    if (counts[i] < 0 || counts[i] > MaxWave) return false;
  return true;
}

}  // namespace vorn
