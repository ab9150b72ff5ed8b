// Shared block `konst`: program-wide constants, in single precision where they are reals.
#pragma once
#include "platform/memory/array1.h"

namespace vorn {

struct Konst {
  float ToRad = 0.017453292f;  // degrees to radians, pi/180
  float Pi = 3.14159265f;
  float TwoPi = 6.28318531f;
  float FourPi = 12.5663706f;
  float EightPiSq = 78.9568352f;  // 8 pi^2, B = 8 pi^2 U
  // Integer constants passed by reference: IntPool[k + 500] holds k for k = -500..500.
  int IntPool[1001] = {};
  int LogicalTrue = 1;
  int LogicalFalse = 0;
  Arr1<int, 10> Primes{{2, 3, 5, 7, 11, 13, 17, 19, 23, 29}};
  // Factorial[i] = i!, i = 0..20, each the previous one times i in single precision.
  float Factorial[21] = {};

  Konst();
  int& intconst(int k);
};
extern Konst konst;
void resetkonst();

}  // namespace vorn
