// Shared block `pwdc`: the powder options and profile parameters of `.m41`.
// Per-phase quantities with a current value are switched with the phase.
#pragma once
#include <string>

#include "crystal/params.h"

namespace vorn {

constexpr int MaxSkip = 99;      // excluded 2theta regions
constexpr int MaxBckg = 36;      // background terms
constexpr int MaxAsymPar = 12;
constexpr int MaxManBckg = 500;  // manual background points

// Refinement keys: powder key k is global parameter 26500 + k.
constexpr int PowderKeyBase = 26500;

struct Pwdc {
  int BckgType = 1;   // 1 Legendre, 2 Chebyshev, 3 orthogonal cosine, 4 GSAS cosine
  int BckgNum = 5;
  int ManBckg = 0;
  int NManBckg = 0;
  Arr1<float, MaxManBckg> ManBckgX, ManBckgY;  // 2theta and background value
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
  Arr1<float, 3> ShiftPar, ShiftParS;
  Arr1<float, MaxBckg> BckgPar, BckgS;
  float LeBailScale = 0.f;  // overall scale of the last Le Bail decomposition
  Arr1<float, 2> RoughPar, RoughParS;
  Arr2<float, 6, MaxPhase> PwdCell, PwdCellEsd;
  Arr3<float, 3, 3, MaxPhase> PwdQ, PwdQS;
  Arr2<float, 4, MaxPhase> GaussPar, GaussParS;      // U, V, W, P
  Arr2<float, 5, MaxPhase> LorentzPar, LorentzParS;  // X, Xe, Y, Ye, zeta
  Arr2<float, 15, MaxPhase> StrainPar, StrainParS;
  Arr2<float, MaxAsymPar, MaxPhase> AsymPar, AsymParS;
  Arr2<float, 2, MaxPhase> PrefPar, PrefParS;
  float CellVolPwd = 0.f, CellVolPwdS = 0.f;  // cell volume of the phase being reported
  // First powder key of each parameter group; the groups before ICellPwd serve all phases,
  // the others repeat every 100 keys per phase. Fixed values, the same from start-up on.
  int IShiftPwd = 1, IBackgPwd = 4, IRoughPwd = 40, ICellPwd = 42, IQuPwd = 48, IGaussPwd = 57,
      ILorentzPwd = 61, IAsymPwd = 81, IStrainPwd = 66, IPrefPwd = 93;
  int PrfUnit = 0;  // unit of the .prf file while the refinement writes it
  // Powder reflection record; its repeat count 6 becomes NDimMax when the basic data are read.
  std::string FormatPwd = "(6i4,f5.0,i4,2(2f10.4,e15.6))";
};
extern Pwdc pwdc;
void resetpwdc();

// The side file of the excluded-region editor: the structure's base name + "_skipfrto.tmp".
std::string skipfrtosidefile();

// Global parameter number of item i (from 1) of the powder group whose first key is start
// (one of IShiftPwd ... IPrefPwd) in phase iphase; the all-phase groups ignore the phase.
int pwdparameterkey(int start, int i, int iphase);

// The powder items of the phase switch: current values to and from the copies of a phase.
void savepwdcphase(int iphase);
void loadpwdcphase(int iphase);

}  // namespace vorn
