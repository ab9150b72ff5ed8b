// Work area `trma`: the superspace operations of a transformation or an expansion of atoms and
// molecule positions, and everything derived from them. It keeps what its last user left.
#pragma once
#include "crystal/params.h"

namespace vorn {

constexpr int MaxTrMat = 24;

struct Trma {
  // Per operation k and composite part p: NDim x NDim by columns, leading dimension NDim.
  Arr3<float, 36, MaxTrMat, 3> TrMat;
  Arr3<float, 6, MaxTrMat, 3> TrShift;
  Arr3<float, 9, MaxTrMat, 3> TrRot;     // upper-left 3 x 3 block of TrMat
  Arr3<float, 36, MaxTrMat, 3> TrAdp;    // 6 x 6 on symmetric second-rank tensors
  Arr3<float, 81, MaxTrMat, 3> TrTlsS;   // 9 x 9 on general 3 x 3 tensors
  Arr3<float, 100, MaxTrMat, 3> TrAnh3;  // anharmonic tensors of ranks 3..6
  Arr3<float, 225, MaxTrMat, 3> TrAnh4;
  Arr3<float, 441, MaxTrMat, 3> TrAnh5;
  Arr3<float, 784, MaxTrMat, 3> TrAnh6;
  Arr1<float, MaxTrMat> TrDetSign;       // sign of det TrRot of part 1, zero counts as +1
  int NTrMat = 0;
  // Wave n of the atom or molecule at hand under operation k: the wave m of the phase with the
  // transformed wave vector (m), or with its opposite (-m).
  Arr2<int, MaxWave, MaxTrMat> TrWaveMap;
  int TrMaxWave = 0;
};
extern Trma trma;
void resettrma();

// Operation k of part 1 given (NDim x NDim by columns and NDim components); the store then
// holds operations 1..k.
void em40settrop(int k, const float* rot, const float* shift);
// Fills parts 2..NComp and every derived field of operations 1..NTrMat from TrMat and TrShift
// of part 1: mode 0 copies them, otherwise W(p) T W(p)^-1 and W(p) t.
void em40settr(int mode);

}  // namespace vorn
