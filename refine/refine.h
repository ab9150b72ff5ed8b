// The shared blocks of a refinement run: `klicer` (run state), `npcom` (index ranges of the
// parameter vector and the counts of the normal matrix), the twin options `twinc` and the
// extinction data `extin`.
#pragma once
#include <string>

#include "crystal/params.h"
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxSkipFlag = 20;

struct Klicer {
  int ICycle = 0;       // current cycle; 0 for the first pass
  int KRefGroup = 0;    // group 1..7 of the reflection being processed
  int LastCycle = 0;    // 1 in the final pass
  int WithDeriv = 0;    // 1 when the pass computes derivatives
  int NSkipFlag = 0;    // user skip flags in use, 0..20
  int FirstOrLast = 0;  // 1 in the first and in the final pass
  Arr1<int, MaxSkipFlag> SkipFlag;
  Arr3<int, 3, 3, MaxPhase> NGrid;  // integration points per internal coordinate, part, phase
  int ProgressShown = 0;
  int StatListing = 0;
  Arr1<float, 8> StatLimit;  // Fo limits of the control listings (roots of "flimits")
  int ScaleMsgShown = 0;
  int RMsgShown = 0;
  int NRestrUser = 0;
  int PwdFirstPass = 0;
  int ProgressMark = 0;  // the pass's progress window is open
  // Code words of the "fixed" command (5 characters), initialised data.
  Arr1<std::string, 9> FixedCodes{{"all", "xyz", "u", "beta", "mod", "pol", "x4", "ind", "value"}};

  Klicer() { NGrid.fill(1); }
};
extern Klicer klicer;
void resetklicer();

struct Npcom {
  // Ranges of the run: 1..KiEndMain, KiBegMolAt..KiEndMolAt, 127040..KiEndMolPos.
  int KiEndMain = 0;
  int KiBegMolAt = 0;
  int KiEndMolAt = 0;
  int KiEndAt = 0;
  int KiEndMolPos = 0;
  int NPar = 0;     // parameters with a non-zero key: the order of the normal matrix
  int NParPwd = 0;  // of those, in the powder region
  long long NMatEl = 0;  // elements of the packed normal matrix
  int NParPos = 0;  // parameters with a positive key
  Arr1<int, MaxPhase> NParPhase;
  float BerarFactor = 1.f;
  int ScaleChangeTooLarge = 0;
  // Of the current pass: record groups read, reflections used, bad ones skipped.
  int NRefRead = 0;
  int NUsed = 0;
  int NSkipBad = 0;
  float GOFAll = 0.f, GOFObs = 0.f;
  float PwdEsdFactor = 1.f;  // S'/S of the powder pass, for "esdcorr"
  int RepeatCycle = 0;  // the driver repeats the zeroth cycle
};
extern Npcom npcom;
void resetnpcom();

// Twin options: the "dfoftw" reals (NDim used), the "checkran" switch and matrices, and the
// pairs of "thdif", "omdif" and "chidif".
struct Twinc {
  Arr1<float, 6> DfOfTw{{0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f}};
  int CheckRan = 0;
  Arr1<float, 2> ThDif{{0.1f, 0.5f}};
  Arr1<float, 2> OmDif{{0.1f, 0.5f}};
  Arr1<float, 2> ChiDif{{0.5f, 5.0f}};
  Arr3<float, 3, 3, MaxTwin> RanMat;  // per twin domain, by columns
  // Shift from a reflection to its overlap partner in (3+1) dimensions, times sign(m).
  Arr1<int, 4> OverlapVec;
};
extern Twinc twinc;
void resettwinc();

// Extinction data: the "absorb" switch with its user tables (A and B by sin(th) at 0, 0.1,
// ..., 0.9, the path-length factor by th at 0, 5, ..., 90 degrees), and for the current
// reflection its mean path length and wavelength, the two unit vectors of the anisotropic
// correction and the extinction factor with its square root.
struct Extin {
  int Absorb = 0;
  Arr1<float, 10> AbsTab1, AbsTab2;
  Arr1<float, 19> AbsTab3;
  float Tbar = 0.f;    // mean path length
  Arr1<float, 3> VecN, VecP;  // normal of the beam plane; in-plane, perpendicular to beam 1
  float Factor = 1.f;      // y
  float FactorRoot = 1.f;  // sqrt(y)
};
extern Extin extin;
void resetextin();

}  // namespace vorn
