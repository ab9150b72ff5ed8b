// Shared block `commen`: the commensurate (supercell) description.
#pragma once
#include <cassert>
#include <cstdlib>
#include <vector>

#include "crystal/params.h"

namespace vorn {

// Zero-filled storage taken on first use and given back by the reset: the anharmonic
// generator matrices take 175 MB and only commensurate anharmonic structures use them.
template <class T, int M, int N, int K, int L, int P>
class LazyArr5 {
 public:
  LazyArr5() = default;
  LazyArr5(const LazyArr5&) = delete;
  LazyArr5& operator=(const LazyArr5&) = delete;
  ~LazyArr5() { std::free(v_); }
  T& operator()(int i, int j, int k, int l, int p) {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L && p >= 1 && p <= P);
    if (v_ == nullptr) {
      v_ = static_cast<T*>(std::calloc(static_cast<std::size_t>(M) * N * K * L * P, sizeof(T)));
      if (v_ == nullptr) std::abort();
    }
    return v_[((((p - 1) * L + l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }
  T operator()(int i, int j, int k, int l, int p) const {
    assert(i >= 1 && i <= M && j >= 1 && j <= N && k >= 1 && k <= K && l >= 1 && l <= L && p >= 1 && p <= P);
    return v_ == nullptr ? T{} : v_[((((p - 1) * L + l - 1) * K + k - 1) * N + j - 1) * M + i - 1];
  }

 private:
  T* v_ = nullptr;
};

struct Commen {
  int ICommen = 0;  // > 0 commensurate approach; < 0 discrete orthogonalised functions
  Arr1<int, MaxPhase> ICommenPhase;
  Arr3<int, 3, MaxComp, MaxPhase> NCommen;  // supercell multiplicities, part 1 as read
  Arr2<int, MaxComp, MaxPhase> NCommenTotal;
  Arr3<float, 3, MaxComp, MaxPhase> TZero;  // origin t0 of the section, part 1 as read
  Arr3<int, 3, MaxComp, MaxPhase> QPeriod;
  int NCommenGen = 0;
  Arr1<int, MaxPhase> NCommenGenPhase;
  // Set by comsym once the phase's group is in its section form; cleared when the basic data
  // are read or the symmetry changes, so a repeated comsym keeps the generators.
  Arr1<int, MaxPhase> CommenSymmMade;
  // Per generator, part and phase.
  Arr4<float, 36, MaxSymm, MaxComp, MaxPhase> CommenGenRot;
  Arr5<float, 3, 3, MaxSymm, MaxComp, MaxPhase> CommenGenRot3;
  Arr4<float, 6, MaxSymm, MaxComp, MaxPhase> CommenGenTrans;
  Arr5<int, 3, 3, MaxSymm, MaxComp, MaxPhase> CommenGenGammaInv;
  Arr5<float, 6, 6, MaxSymm, MaxComp, MaxPhase> CommenGenAdpRot;
  LazyArr5<float, 10, 10, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot3;
  LazyArr5<float, 15, 15, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot4;
  LazyArr5<float, 21, 21, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot5;
  LazyArr5<float, 28, 28, MaxSymm, MaxComp, MaxPhase> CommenGenAnhRot6;
  float SupercellCentrRatio = 0.f;
  Arr2<float, 6, MaxPhase> GroupOriginShift;
  // Wave, generator, part, phase.
  Arr4<int, MaxWave, MaxSymm, MaxComp, MaxPhase> CommenWaveMap;
  int CommenAtFirst[6] = {};  // elements 0..5
  Arr1<int, MaxPhase> CommenAtCount;
  // The phase factors of the copies' waves in the layout of comexp, when a refinement run
  // expands the supercell into them (empty otherwise).
  std::vector<float> CommenSinPhi, CommenCosPhi;
};
extern Commen commen;
void resetcommen();

}  // namespace vorn
