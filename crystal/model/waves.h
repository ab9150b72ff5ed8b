// Shared block `waves`: modulation waves as integer combinations of q1..q3.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct Waves {
  Arr3<int, 3, MaxWave, MaxPhase> KWave;
  // Wave correspondence: wave, operator, part, phase.
  Arr4<int, MaxWave, MaxSymm, MaxComp, MaxPhase> KWaveSymm;
};
extern Waves waves;
void resetwaves();

}  // namespace vorn
