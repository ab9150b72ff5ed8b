// Shared block `metrics`: the phases and the cell metrics of every phase and composite part.
// Also the limits of phases and composite parts that every model block uses.
#pragma once
#include <string>

#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPhase = 5;  // phases of a structure
constexpr int MaxComp = 3;   // composite parts of a phase

struct Metrics {
  int NPhase = 1;       // number of phases
  int KPhase = 1;       // current phase
  int KPhaseBasic = 1;  // the caller's phase parked by routines that walk phases
  int KPhaseSave = 1;   // a phase remembered across a loop over phases
  Arr1<std::string, MaxPhase> PhaseName;  // 8 characters

  // Per part and phase, written by setmet. CellDir: a, b, c (A), alpha, beta, gamma (deg);
  // CellRec: a*, b*, c*, cos alpha*, cos beta*, cos gamma*.
  Arr3<float, 6, MaxComp, MaxPhase> CellDir;
  Arr3<float, 6, MaxComp, MaxPhase> CellRec;
  Arr3<float, 6, MaxComp, MaxPhase> SinThLCoef;
  Arr3<float, 6, MaxComp, MaxPhase> UToBetaFactor;
  Arr4<float, 3, 3, MaxComp, MaxPhase> MetricDir;
  Arr4<float, 3, 3, MaxComp, MaxPhase> MetricRec;
  // Cartesian = OrthoMat x fractional, x along a, y in the a-b plane.
  Arr4<float, 3, 3, MaxComp, MaxPhase> OrthoMat;
  Arr4<float, 3, 3, MaxComp, MaxPhase> OrthoMatInv;
  Arr2<float, MaxComp, MaxPhase> CellVolume;
  Arr2<float, 6, MaxPhase> CellEsd;  // standard uncertainties of the input cell ("esdcell")

  // Per phase.
  Arr2<float, 36, MaxPhase> MetricRecSuper;  // NDim x NDim by columns
  Arr2<float, MaxPhase, 3> CellSin, CellCos, CellCot;
  Arr2<float, MaxPhase, 3> CellRecSin, CellRecCos, CellRecCot;
  Arr1<float, MaxPhase> CellVolOverABC, CellRecVolInv;

  int UpdateMetricTensors = 1;  // 0 while a refinement keeps its metric tensors
};
extern Metrics metrics;
void resetmetrics();

}  // namespace vorn
