// Shared block `rfact`: the R-factor sums of a pass per reflection class (1 all, 2 main,
// 2 + m satellites of order m, 21 orders 19 and up) and composite group (1..7), the index
// range of the used reflections and the run fields of the cycle report.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

constexpr int NRClass = 21;
constexpr int NRGroup = 7;

struct Rfact {
  Arr1<double, NRClass> RNumObs, RNumAll, RDenObs, RDenAll;
  Arr1<double, NRClass> WRNumObs, WRNumAll, WRDenObs, WRDenAll;
  Arr1<double, NRGroup> GRNumObs, GRNumAll, GRDenObs, GRDenAll;
  Arr1<double, NRGroup> GWRNumObs, GWRNumAll, GWRDenObs, GWRDenAll;
  Arr1<int, NRGroup> GNObs, GNAll;
  Arr1<double, 8> PwdBragg;  // sum |Io - Ic|, sum Io, sum w (Io - Ic)^2, sum w Io^2; obs, all
  Arr1<int, NRClass> NObs, NAll;
  Arr1<int, 6> IHMin, IHMax;
  int MaxClass = 0;          // highest satellite class seen in the pass
  Arr1<unsigned char, 1000> LargeUiso;
  int NRepeat = 0;           // repetitions of the zeroth cycle by the driver
  int NRwHistory = 0;
  float RwLast = 0.f;
  Arr1<float, 8> RwHistory;
  float PwdRp = 0.f, PwdcRp = 0.f, PwdcRwp = 0.f, PwdRexp = 0.f;
  int NPwdPoints = 0;
  float DampCurrent = 1.f;
  // The run's driver: rejected cycles in a row, damping at the start, the powder reflection list.
  int NStepBack = 0;
  float DampStart = 1.f;
  int LnPwdList = 0;
  int NTryDynam = 0;  // tries of the driver's step back in this cycle; 0 on the first try
};
extern Rfact rfact;
void resetrfact();
// The sums and counts of the pass back to zero, the index range to 9999 / -9999.
void rfactclearpass();

// Adds refl to the sums of class 1, of its satellite class and of its composite group.
void rfactorsuma();

}  // namespace vorn
