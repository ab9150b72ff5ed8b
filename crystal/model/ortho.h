// Shared block `ortho`: the orthogonalised modulation functions of crenel atoms.
// Its OrthoMat is not the orthogonalisation matrix of the cell (metrics.OrthoMat).
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

struct Ortho {
  int NOrtho = 0;
  int OrthoSwitch = 0;  // 0 orthogonalised, 1 harmonic
  Arr1<float, MaxOrtho> OrthoX40, OrthoDelta;
  Arr2<int, OrthoOrder, MaxOrtho> OrthoUse;
  Arr1<float, MaxOrtho> OrthoLimit;  // number of functions the definition uses
  Arr1<float, MaxOrtho> OrthoEps;    // from the selection line; -1 none given, 2 default
  Arr1<int, MaxOrtho> OrthoN;
  Arr3Block<float, OrthoOrder, OrthoOrder, MaxOrtho> OrthoMat, OrthoMatInv;
  Arr1<int, MaxOrtho> OrthoAt;
  Arr1<std::string, MaxOrtho> OrthoName;  // 12 characters
};
extern Ortho ortho;
void resetortho();

}  // namespace vorn
