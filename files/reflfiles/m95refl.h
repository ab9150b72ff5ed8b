// Shared block `m95refl`: one reduced reflection of .m95.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct M95refl {
  int RefNo95 = 0;  // running number; negative for a standard reflection
  Arr1<int, 6> Ih95;
  Arr1<float, 4> Ang95;  // phi, chi, omega, theta (deg)
  float Ri95 = 0.f, Rs95 = 0.f;
  float Time95 = 0.f;
  Arr1<int, 2> Flag95;
  float CorrLp95 = 1.f, CorrAbs95 = 1.f;
  float TBar95 = 1.f;
  Arr2<float, 3, 2> DirCos95;  // incident beam, diffracted beam
  float Lambda95 = 0.f;        // the last value of the record; 0 = the structure's wavelength
  Arr1<int, 6> IhRaw95;
  int IntFromPrf95 = 0;  // recompute I and sigma(I) from the profile when writing
};
extern M95refl m95refl;
void resetm95refl();

}  // namespace vorn
