// Shared block `okoli`: the neighbour list of the last search, at most ten images, walked
// through NeighOrder (nearest first).
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

constexpr int MaxNeigh = 10;
constexpr int NeighTextLen = 40;  // NeighCode and NeighSymm

struct Okoli {
  int NNeigh = 0;
  Arr2<float, 3, MaxNeigh> NeighX;     // the image near the search point, fractional
  Arr1<float, MaxNeigh> NeighDist;     // A
  Arr1<std::string, MaxNeigh> NeighName;  // 8 characters
  Arr3<float, 3, MaxWave, MaxNeigh> NeighPosSin, NeighPosCos;  // positional waves of the image
  Arr1<int, MaxNeigh> NeighOrder;
  Arr1<std::string, MaxNeigh> NeighCode;  // operator in coordinate form, 40 characters
  Arr1<std::string, MaxNeigh> NeighSymm;  // symmetry part of the image's reference, 40 characters
  Okoli() {
    NeighName.fill(std::string(8, ' '));
    NeighCode.fill(std::string(NeighTextLen, ' '));
    NeighSymm.fill(std::string(NeighTextLen, ' '));
  }
};
extern Okoli okoli;
void resetokoli();

}  // namespace vorn
