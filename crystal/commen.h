// Shared block `commen`: the commensurate (supercell) description.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Commen {
  int ICommen = 0;  // > 0 commensurate approach; < 0 discrete orthogonalised functions
  Arr1<int, MaxPhase> ICommenPhase;
  Arr3<int, 3, MaxComp, MaxPhase> NCommen;  // supercell multiplicities, part 1 as read
  Arr2<int, MaxComp, MaxPhase> NCommenTotal;
  Arr3<float, 3, MaxComp, MaxPhase> TZero;  // origin t0 of the section, part 1 as read
  Arr3<int, 3, MaxComp, MaxPhase> QPeriod;
  int NCommenGen = 0;
  Arr1<int, MaxPhase> NCommenGenPhase;
  // Per generator, part and phase.
  Arr4<float, 36, MaxSymm, MaxComp, MaxPhase> CommenGenRot;
  Arr5<float, 3, 3, MaxSymm, MaxComp, MaxPhase> CommenGenRot3;
  Arr4<float, 6, MaxSymm, MaxComp, MaxPhase> CommenGenTrans;
  Arr5<int, 3, 3, MaxSymm, MaxComp, MaxPhase> CommenGenGammaInv;
  Arr5<float, 6, 6, MaxSymm, MaxComp, MaxPhase> CommenGenAdpRot;
  Arr5<float, 10, 10, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot3;
  Arr5<float, 15, 15, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot4;
  Arr5<float, 21, 21, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot5;
  Arr5<float, 28, 28, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot6;
  float SupercellCentrRatio = 1.f;
  Arr2<float, 6, MaxPhase> GroupOriginShift;
  // Wave, generator, part, phase.
  Arr4<int, MaxWave, MaxSymm, MaxComp, MaxPhase> CommenWaveMap;
  int CommenAtFirst[6] = {};  // elements 0..5
  Arr1<int, MaxPhase> CommenAtCount;
};
extern Commen commen;
void resetcommen();

}  // namespace vorn
