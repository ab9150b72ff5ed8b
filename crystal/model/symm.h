// Shared block `symm`: the symmetry operators and centring vectors of every phase and
// composite part, and the reflection conditions of the current group.
#pragma once
#include <string>

#include "platform/memory/array1.h"
#include "crystal/model/metrics.h"
#include "platform/memory/texttable.h"

namespace vorn {

constexpr int MaxSymm = 1920;     // stored operators per part and phase
constexpr int MaxLattVec = 32;    // centring vectors, the zero vector included
constexpr int MaxExtCond = 500;   // reflection conditions of a group
constexpr int SymmTextLen = 15;   // characters of one row of an operator's text
constexpr int GroupSymbolLen = 60;
constexpr int LatticeSymbolLen = 4;

struct Symm {
  // Current phase; each has per-phase copies (suffix Phase) that restorephase loads.
  int NSymm = 0;
  int ICentro = 2;  // 1 inversion through the origin implied, 2 every operator stored
  int NLattVec = 1;
  float SymmMultiplier = 1.f;  // (3 - ICentro) * NLattVec
  int SpaceGroupNumber = 0;
  int CrSystem = 0;
  int CrSystemAxis = 0;
  std::string LatticeSymbol;  // 4 characters
  std::string GroupSymbol;    // 60 characters
  Arr1<int, MaxPhase> NSymmPhase, ICentroPhase, NLattVecPhase;
  Arr1<float, MaxPhase> SymmMultiplierPhase;
  Arr1<int, MaxPhase> SpaceGroupNumberPhase, CrSystemPhase, CrSystemAxisPhase;
  Arr1<std::string, MaxPhase> LatticeSymbolPhase, GroupSymbolPhase;

  // Operator (R, t): R is NDim x NDim by columns with leading dimension NDim in the first
  // NDim^2 slots; SymmRot3 its upper-left 3 x 3 block; NDim components of t used.
  Arr4Block<float, 36, MaxSymm, MaxComp, MaxPhase> SymmRot;
  Arr5Block<float, 3, 3, MaxSymm, MaxComp, MaxPhase> SymmRot3;
  Arr4Block<float, 6, MaxSymm, MaxComp, MaxPhase> SymmTrans;
  TextTable<SymmTextLen, 6, MaxSymm, MaxComp, MaxPhase> SymmText;  // 15 characters per row
  Arr4Block<float, 6, MaxLattVec, MaxComp, MaxPhase> CentrVec;  // vector 1 is zero
  Arr1<bool, MaxSymm> SymmSelected;
  // Origin shift of the operators as read ("sgshift"), per phase; ZeroShift when it is zero.
  Arr2<float, 6, MaxPhase> OriginShift;
  Arr1<int, MaxPhase> ZeroShift;

  // Reflection conditions of the current group.
  int NExtCond = 0;
  Arr2Block<float, 36, MaxExtCond> ExtCondSubspace;
  Arr2Block<float, 7, MaxExtCond> ExtCondPhase;
  Arr1<int, MaxExtCond> ExtCondOrder;
  Arr1<int, MaxExtCond> ExtCondImplied;
};
extern Symm symm;
void resetsymm();

}  // namespace vorn
