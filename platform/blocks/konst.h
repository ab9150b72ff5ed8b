// Shared block `konst`, program-wide constants in single precision, and the constants of pi.
#pragma once
#include <numbers>

#include "platform/memory/array1.h"

namespace vorn {

// pi, its multiples and the degree factors: the one home of these numbers. The F names are the
// single-precision values (each the double one rounded to float) for code that computes in float.
inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2. * kPi;
inline constexpr double kFourPi = 4. * kPi;
inline constexpr double kEightPiSq = 8. * kPi * kPi;  // B = 8 pi^2 U
inline constexpr double kToRad = kPi / 180.;  // degrees to radians
inline constexpr double kToDeg = 180. / kPi;  // radians to degrees
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr float kFourPiF = static_cast<float>(kFourPi);
inline constexpr float kEightPiSqF = static_cast<float>(kEightPiSq);
inline constexpr float kTwoPiSqF = static_cast<float>(2. * kPi * kPi);  // U to beta, 2 pi^2
inline constexpr float kToRadF = static_cast<float>(kToRad);
inline constexpr float kToDegF = static_cast<float>(kToDeg);

struct Konst {
  float ToRad = kToRadF;  // degrees to radians, pi/180
  float Pi = kPiF;
  float TwoPi = kTwoPiF;
  float FourPi = kFourPiF;
  float EightPiSq = kEightPiSqF;  // 8 pi^2, B = 8 pi^2 U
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
