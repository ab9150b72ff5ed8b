// The rejected-reflection list: counts of every booked reflection and the 500 strongest
// ones by I/sig(I).
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

constexpr int RejectedMax = 500;

struct RejectedList {
  float SumRatio = 0.f;  // sum of I/sig(I)
  int NAll = 0;
  int NAbove = 0;        // I/sig(I) above the level
  int NList = 0;
  Arr2<int, 6, RejectedMax> IndList;       // mode 0
  Arr2<float, 3, RejectedMax> RealIndList;  // other modes
  Arr1<int, RejectedMax> Key;     // -nint(10000 I/sig(I))
  Arr1<int, RejectedMax> SigList; // nint(100 sig(I))
  Arr1<int, RejectedMax> Order;   // ascending Key (strongest first), once the list is full
  float Threshold = 0.f;          // weakest I/sig(I) still in a full list
};

// Books one rejected reflection: ih (n integers) for mode 0, h (3 reals) otherwise.
void em9nejdoupotvory(const int* ih, const float* h, float ri, float rs, int n, RejectedList& list,
                      float level, int mode);

}  // namespace vorn
