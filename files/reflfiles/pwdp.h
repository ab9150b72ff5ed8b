// Shared block `pwdp`: the points of the structure's powder pattern, five parallel arrays.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

constexpr int MaxPwdPoints = 100000;

struct Pwdp {
  int NPnts = 0;
  Arr1<float, MaxPwdPoints> DegPwd;  // 2theta in degrees, in the order of the file
  Arr1<float, MaxPwdPoints> YoPwd;   // observed count; negated inside an excluded region
  Arr1<float, MaxPwdPoints> YcPwd;   // calculated profile
  Arr1<float, MaxPwdPoints> YbPwd;   // background
  Arr1<float, MaxPwdPoints> YsPwd;   // s.u. of the count; 0: none given
};
extern Pwdp pwdp;
void resetpwdp();

}  // namespace vorn
