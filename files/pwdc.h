// Shared block `pwdc`: the powder options and profile parameters of `.m41`.
// Per-phase quantities with a current value are switched with the phase.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

constexpr int MaxSkip = 99;      // excluded 2theta regions
constexpr int MaxBckg = 36;      // background terms
constexpr int MaxAsymPar = 12;

struct Pwdc {
  int BckgType = 1;   // 1 Legendre, 2 Chebyshev, 3 orthogonal cosine, 4 GSAS cosine
  int BckgNum = 5;
  int ManBckg = 0;
  int WtLeBail = 1;
  int AbsorType = 1;  // 1 cylinder, 2 symmetrical transmission, 3 symmetrical reflection
  float Mir = 0.f;
  int AbsorExtra = 0;  // the further absorption switch
  int RoughType = 0;
  int NSkip = 0;
  Arr1<float, MaxSkip> SkipLow, SkipHigh;
  int SkipSideFile = 0;
  // Current phase, each with per-phase copies (suffix Phase). PrefSum stays real in both.
  int ProfFun = 1;
  int Strain = 0;
  int Asymm = 0;
  int NAsymPar = 0;   // the asymmetry sub-code
  int PrefOr = 0;
  float PrefSum = 2.f;
  float Cutoff = 8.f;
  Arr1<int, MaxPhase> ProfFunPhase{{1, 1, 1, 1, 1}};
  Arr1<int, MaxPhase> StrainPhase, AsymmPhase, NAsymParPhase, PrefOrPhase;
  Arr1<float, MaxPhase> PrefSumPhase{{2.f, 2.f, 2.f, 2.f, 2.f}};
  Arr1<float, MaxPhase> CutoffPhase{{8.f, 8.f, 8.f, 8.f, 8.f}};
  // Per phase.
  Arr2<float, 3, MaxPhase> DirPref, DirBroad;
  Arr2<int, 3, MaxPhase> MaxSat;
  Arr1<bool, MaxPhase> SatFrMod, SkipFrDl;
  Arr1<float, 3> ShiftPar;
  Arr1<float, MaxBckg> BckgPar;
  Arr1<float, 2> RoughPar;
  Arr2<float, 6, MaxPhase> PwdCell, PwdCellEsd;
  Arr3<float, 3, 3, MaxPhase> PwdQ;
  Arr2<float, 4, MaxPhase> GaussPar;    // U, V, W, P
  Arr2<float, 5, MaxPhase> LorentzPar;  // X, Xe, Y, Ye, zeta
  Arr2<float, 15, MaxPhase> StrainPar;
  Arr2<float, MaxAsymPar, MaxPhase> AsymPar;
  Arr2<float, 2, MaxPhase> PrefPar;
  // Powder reflection record; its repeat count 6 becomes NDimMax when the basic data are read.
  std::string FormatPwd = "(6i4,f5.0,i4,2(2f10.4,e15.6))";
};
extern Pwdc pwdc;
void resetpwdc();

// The powder items of the phase switch: current values to and from the copies of a phase.
void savepwdcphase(int iphase);
void loadpwdcphase(int iphase);

}  // namespace vorn
