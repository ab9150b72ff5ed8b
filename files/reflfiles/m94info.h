// Shared block `m94info`: the data-reduction basic data kept in .m94.
#pragma once
#include "crystal/params.h"

namespace vorn {

struct M94info {
  int difcode = 7;  // data source; 99 = taken from the structure's basic data
  int corrlp = 1;
  int corrabs = 0;
  int nref95 = 0;
  int nref96 = 0;
  int NRef90 = 0;  // reflections written by the last filtering pass of .m95
  int NRefSg = 0;  // reflections of the space-group test set
  float mi = 0.f;   // 1/mm
  Arr1<float, 36> trmat;  // NDim x NDim by columns
  float radius = 0.f;     // mm
  // The user's absorption coefficients of the formula's atom types ("atabs"), and whether
  // they are given.
  Arr1<float, MaxAtType> AtAbs;
  int AtAbsGiven = 0;
};
extern M94info m94info;
void resetm94info();

}  // namespace vorn
