// Shared blocks `scal` (twin volume fractions), `scals` (their s.u.) and `comsg` (reflection
// generation).
#pragma once
#include "crystal/model/atomy.h"
#include "crystal/params.h"

namespace vorn {

struct Scal {
  Arr1<float, MaxTwin> TwVol;  // domain 1 holds 1 minus the sum of the others
  int MaxSc = 6;               // slots of the scale vector ("maxsc")
  Arr1<float, 500> Scale;
  float OverallADP = 0.f;
  int FracBase = 6;  // last slot of Scale holding a true scale factor; the fractions follow on file
  Arr2<float, 12, 500> ExtPar;  // the twelve extinction parameters of each radiation
  int NScales = 0;  // 1 once the data sets of .m91 were brought to one scale
};
extern Scal scal;
void resetscal();

// Standard uncertainties parallel to `scal` (the powder scale s.u. kept times 10000) and to the
// anomalous-scattering terms of `atomy`.
struct Scals {
  Arr1<float, MaxTwin> sTwVol;
  Arr1<float, 500> sScale;
  Arr2<float, 12, 500> sExtPar;
  Arr2<float, MaxAtType, MaxRad> sFPrime, sFDoublePrime;
};
extern Scals scals;
void resetscals();

struct Comsg {
  int NRefGen = 0;  // reflections made by the last generation pass
  int NRefPass = 0;  // reflection groups read by the last refinement pass
};
extern Comsg comsg;
void resetcomsg();

}  // namespace vorn
