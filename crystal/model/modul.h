// Shared block `modul`: the dimension of the (super)space and the modulation vectors.
#pragma once
#include "platform/memory/array1.h"
#include "crystal/model/metrics.h"

namespace vorn {

struct Modul {
  int NDim = 3;   // 3..6, current phase
  int NDimQ = 9;  // NDim^2
  int NDimI = 0;  // NDim - 3
  Arr1<int, MaxPhase> NDimPhase;  // per-phase copies of NDim
  int NDimMax = 3;  // the largest NDim of the phases: the number of reflection indices
  // Component, vector, composite part, phase. Part 1 as read in a*, b*, c*;
  // the other parts in their own reciprocal basis.
  Arr4<float, 3, 3, MaxComp, MaxPhase> QVec;
  // Free and rational parts of the vectors of part 1 ("qi" and "qr" records); QVec = their sum.
  Arr3<float, 3, 3, MaxPhase> QFree;
  Arr3<float, 3, 3, MaxPhase> QRational;
  int NoModWaves = 1;  // 1 while no atom read so far has waves of its kinds
};
extern Modul modul;
void resetmodul();

}  // namespace vorn
