// Shared block `plochy`: the crystal faces, each h, k, l and its distance d (mm).
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxFaces = 64;

struct Plochy {
  int NFaces = 0;
  Arr2<float, 4, MaxFaces> FaceRec;
  Arr1<float, MaxFaces> FaceConst;  // 0.1 |h*| d, set by the grid of the absorption correction
  int NFacesOrig = 0;  // the faces at the start of data reduction
  Arr2<float, 4, MaxFaces> FaceRecOrig;
};
extern Plochy plochy;
void resetplochy();

}  // namespace vorn
