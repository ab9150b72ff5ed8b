/*
 * Evaluates sums of three-dimensional Hermite polynomials of ranks 3 to 6, and holds two helpers
 * for parameters: correlated random shifts and linear constraints. priprav turns the argument and
 * variances in the shared vyrazy into one-axis factors, and rank3 to rank6 multiply these and
 * weight them with the caller's coefficients. priprav therefore has to run again after each change
 * of HermArg or HermVar, with n at least as high as the rank wanted. fsum and apeqc do not use
 * vyrazy; they work on covar and equation.
 */
#include "contour/gramcharlier.h"

#include <string>

#include "crystal/keys.h"
#include "refine/equation.h"
#include "refine/kdoco.h"

namespace vorn {

Vyrazy vyrazy;

// Fills only the factors needed up to rank n; those of higher ranks keep the values of an earlier
// call. HermThree and HermFive lack one factor w, which the rank functions multiply in, while
// HermTwo, HermFour and HermSix are complete in w^2.
void priprav(int n) {
  Vyrazy& v = vyrazy;
  for (int i = 1; i <= 3; ++i) v.HermSquare(i) = v.HermArg(i) * v.HermArg(i);
  v.HermCross(1) = v.HermArg(1) * v.HermArg(2);
  v.HermCross(2) = v.HermArg(1) * v.HermArg(3);
  v.HermCross(3) = v.HermArg(2) * v.HermArg(3);
  if (n <= 2) return;
  for (int i = 1; i <= 3; ++i) {
    // With w = 2 and s = 1, HermTwo is 3 and HermThree is 1, so the full third polynomial w^3 - 3
    // w s is 2.
    v.HermTwo(i) = v.HermSquare(i) - v.HermVar(i);
    v.HermThree(i) = v.HermSquare(i) - 3.f * v.HermVar(i);
  }
  if (n <= 3) return;
  // Roots of the Hermite polynomials of orders 4, 5 and 6 in w^2 / s.
  for (int i = 1; i <= 3; ++i)
    v.HermFour(i) = (v.HermSquare(i) - 5.44949f * v.HermVar(i)) *
                    (v.HermSquare(i) - 0.55051f * v.HermVar(i));
  if (n <= 4) return;
  for (int i = 1; i <= 3; ++i)
    v.HermFive(i) = (v.HermSquare(i) - 1.837722f * v.HermVar(i)) *
                    (v.HermSquare(i) - 8.162278f * v.HermVar(i));
  if (n <= 5) return;
  for (int i = 1; i <= 3; ++i) {
    // The sixth order is kept as three factors an axis, axis 2 in elements 4 to 6, and rank6
    // multiplies them. For w = 2 and s = 1 they are about -7.051, 3.620 and 0.431, whose product
    // is -11, the value of the polynomial.
    v.HermSix(3 * i - 2) = v.HermSquare(i) - 11.050687f * v.HermVar(i);
    v.HermSix(3 * i - 1) = v.HermSquare(i) - 0.380327f * v.HermVar(i);
    v.HermSix(3 * i) = v.HermSquare(i) - 3.568986f * v.HermVar(i);
  }
}

// The ten coefficients follow the powers of the three axes, with the first axis falling slowest:
// 300, 210, 201, 120, 111, 102, 030, 021, 012, 003. No multiplicity is applied here: c[4] counts
// w1 w2 w3 once.
float rank3(const float* c) {
  const Vyrazy& v = vyrazy;
  const float w1 = v.HermArg(1), w2 = v.HermArg(2), w3 = v.HermArg(3);
  const float h21 = v.HermTwo(1), h22 = v.HermTwo(2), h23 = v.HermTwo(3);
  const float h31 = w1 * v.HermThree(1), h32 = w2 * v.HermThree(2), h33 = w3 * v.HermThree(3);
  return c[0] * h31
         + c[1] * h21 * w2
         + c[2] * h21 * w3
         + c[3] * w1 * h22
         + c[4] * w1 * w2 * w3
         + c[5] * w1 * h23
         + c[6] * h32
         + c[7] * h22 * w3
         + c[8] * w2 * h23
         + c[9] * h33;
}

// Fifteen coefficients in the same falling order, from 400 to 004; d[4] belongs to 211 and so
// multiplies h21 w2 w3. Needs priprav with n of 4 or more.
float rank4(const float* d) {
  const Vyrazy& v = vyrazy;
  const float w1 = v.HermArg(1), w2 = v.HermArg(2), w3 = v.HermArg(3);
  const float h21 = v.HermTwo(1), h22 = v.HermTwo(2), h23 = v.HermTwo(3);
  const float h31 = w1 * v.HermThree(1), h32 = w2 * v.HermThree(2), h33 = w3 * v.HermThree(3);
  const float h41 = v.HermFour(1), h42 = v.HermFour(2), h43 = v.HermFour(3);
  return d[0] * h41
         + d[1] * h31 * w2
         + d[2] * h31 * w3
         + d[3] * h21 * h22
         + d[4] * h21 * w2 * w3
         + d[5] * h21 * h23
         + d[6] * w1 * h32
         + d[7] * w1 * h22 * w3
         + d[8] * w1 * w2 * h23
         + d[9] * w1 * h33
         + d[10] * h42
         + d[11] * h32 * w3
         + d[12] * h22 * h23
         + d[13] * w2 * h33
         + d[14] * h43;
}

// Twenty-one coefficients, from 500 to 005. The fifth-order factors get their missing w here, as
// the third-order ones do.
float rank5(const float* e) {
  const Vyrazy& v = vyrazy;
  const float w1 = v.HermArg(1), w2 = v.HermArg(2), w3 = v.HermArg(3);
  const float h21 = v.HermTwo(1), h22 = v.HermTwo(2), h23 = v.HermTwo(3);
  const float h31 = w1 * v.HermThree(1), h32 = w2 * v.HermThree(2), h33 = w3 * v.HermThree(3);
  const float h41 = v.HermFour(1), h42 = v.HermFour(2), h43 = v.HermFour(3);
  const float h51 = w1 * v.HermFive(1), h52 = w2 * v.HermFive(2), h53 = w3 * v.HermFive(3);
  return e[0] * h51
         + e[1] * h41 * w2
         + e[2] * h41 * w3
         + e[3] * h31 * h22
         + e[4] * h31 * w2 * w3
         + e[5] * h31 * h23
         + e[6] * h21 * h32
         + e[7] * h21 * h22 * w3
         + e[8] * h21 * w2 * h23
         + e[9] * h21 * h33
         + e[10] * w1 * h42
         + e[11] * w1 * h32 * w3
         + e[12] * w1 * h22 * h23
         + e[13] * w1 * w2 * h33
         + e[14] * w1 * h43
         + e[15] * h52
         + e[16] * h42 * w3
         + e[17] * h32 * h23
         + e[18] * h22 * h33
         + e[19] * w2 * h43
         + e[20] * h53;
}

// Twenty-eight coefficients, from 600 to 006; f[12] belongs to 222.
float rank6(const float* f) {
  const Vyrazy& v = vyrazy;
  const float w1 = v.HermArg(1), w2 = v.HermArg(2), w3 = v.HermArg(3);
  const float h21 = v.HermTwo(1), h22 = v.HermTwo(2), h23 = v.HermTwo(3);
  const float h31 = w1 * v.HermThree(1), h32 = w2 * v.HermThree(2), h33 = w3 * v.HermThree(3);
  const float h41 = v.HermFour(1), h42 = v.HermFour(2), h43 = v.HermFour(3);
  const float h51 = w1 * v.HermFive(1), h52 = w2 * v.HermFive(2), h53 = w3 * v.HermFive(3);
  const float h61 = v.HermSix(1) * v.HermSix(2) * v.HermSix(3);
  const float h62 = v.HermSix(4) * v.HermSix(5) * v.HermSix(6);
  const float h63 = v.HermSix(7) * v.HermSix(8) * v.HermSix(9);
  return f[0] * h61
         + f[1] * h51 * w2
         + f[2] * h51 * w3
         + f[3] * h41 * h22
         + f[4] * h41 * w2 * w3
         + f[5] * h41 * h23
         + f[6] * h31 * h32
         + f[7] * h31 * h22 * w3
         + f[8] * h31 * w2 * h23
         + f[9] * h31 * h33
         + f[10] * h21 * h42
         + f[11] * h21 * h32 * w3
         + f[12] * h21 * h22 * h23
         + f[13] * h21 * w2 * h33
         + f[14] * h21 * h43
         + f[15] * w1 * h52
         + f[16] * w1 * h42 * w3
         + f[17] * w1 * h32 * h23
         + f[18] * w1 * h22 * h33
         + f[19] * w1 * w2 * h43
         + f[20] * w1 * h53
         + f[21] * h62
         + f[22] * h52 * w3
         + f[23] * h42 * h23
         + f[24] * h32 * h33
         + f[25] * h22 * h43
         + f[26] * w2 * h53
         + f[27] * h63;
}

float fsum(int n) {
  // The triangular factor is packed row by row, and b is the number of elements before row n: for
  // n = 3 it is 3, so elements 4 to 6 are used. The product of this row with the deviates gives
  // shift n its correlation with the others, provided MCDeviate(1..n) are already drawn.
  const int b = n * (n - 1) / 2;
  float s = 0.f;
  for (int i = 1; i <= n; ++i) s += covar.CholFactor(b + i) * covar.MCDeviate(i);
  return s;
}

void apeqc(int k) {
  const int m = equation.EqNInd(k);
  // Without independent parameters nothing is written, so the dependent one is not set to the
  // constant.
  if (m <= 0) return;
  std::string at, par;
  float v = equation.EqConst(k);
  for (int j = 1; j <= m; ++j) {
    float x = 0.f, s = 0.f;
    kdoco(equation.EqInd(j, k), at, par, 1, x, s);
    // The value is the constant plus the weighted parameters as they stand now: constant 1,
    // coefficient -1 and x = 0.3 give 0.7. An equation that feeds another must therefore be
    // applied first.
    v += x * equation.EqCoef(j, k);
  }
  // The dependent parameter keeps its standard uncertainty.
  float old = 0.f, sig = 0.f;
  kdoco(equation.EqDep(k), at, par, 1, old, sig);
  kdoco(equation.EqDep(k), at, par, -1, v, sig);
}

}  // namespace vorn
