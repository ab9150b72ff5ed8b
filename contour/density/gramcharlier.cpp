#include "contour/density/gramcharlier.h"

#include <string>

#include "crystal/model/keys.h"
#include "refine/commands/equation.h"
#include "refine/commands/kdoco.h"

namespace vorn {

Vyrazy vyrazy;

void priprav(int n) {
  Vyrazy& v = vyrazy;
  for (int i = 1; i <= 3; ++i) v.HermSquare(i) = v.HermArg(i) * v.HermArg(i);
  v.HermCross(1) = v.HermArg(1) * v.HermArg(2);
  v.HermCross(2) = v.HermArg(1) * v.HermArg(3);
  v.HermCross(3) = v.HermArg(2) * v.HermArg(3);
  if (n <= 2) return;
  for (int i = 1; i <= 3; ++i) {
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
    v.HermSix(3 * i - 2) = v.HermSquare(i) - 11.050687f * v.HermVar(i);
    v.HermSix(3 * i - 1) = v.HermSquare(i) - 0.380327f * v.HermVar(i);
    v.HermSix(3 * i) = v.HermSquare(i) - 3.568986f * v.HermVar(i);
  }
}

namespace {

// rank3 to rank6 in one; the rank is a template argument so that the loops unroll.
template <int rank>
float hermitesum(const float* c) {
  const Vyrazy& v = vyrazy;
  // H[i][k]: the Hermite polynomial of order k along axis i, H[i][0] = 1.
  float H[3][rank + 1];
  for (int i = 0; i < 3; ++i) {
    const float w = v.HermArg(i + 1);
    H[i][0] = 1.f;
    H[i][1] = w;
    H[i][2] = v.HermTwo(i + 1);
    H[i][3] = w * v.HermThree(i + 1);
    if constexpr (rank >= 4) H[i][4] = v.HermFour(i + 1);
    if constexpr (rank >= 5) H[i][5] = w * v.HermFive(i + 1);
    if constexpr (rank >= 6) H[i][6] = v.HermSix(3 * i + 1) * v.HermSix(3 * i + 2) * v.HermSix(3 * i + 3);
  }
  // The component with a indices 1, b indices 2 and the rest 3; a falls slowest. Factors of
  // order 0 are exact ones, and -0 is the exact zero of a float sum.
  float s = -0.f;
  int k = 0;
  for (int a = rank; a >= 0; --a)
    for (int b = rank - a; b >= 0; --b) s += c[k++] * H[0][a] * H[1][b] * H[2][rank - a - b];
  return s;
}

}  // namespace

float rank3(const float* c) { return hermitesum<3>(c); }
float rank4(const float* d) { return hermitesum<4>(d); }
float rank5(const float* e) { return hermitesum<5>(e); }
float rank6(const float* f) { return hermitesum<6>(f); }

float fsum(int n) {
  const int b = n * (n - 1) / 2;
  float s = 0.f;
  for (int i = 1; i <= n; ++i) s += covar.CholFactor(b + i) * covar.MCDeviate(i);
  return s;
}

void apeqc(int k) {
  const int m = equation.EqNInd(k);
  if (m <= 0) return;
  std::string at, par;
  float v = equation.EqConst(k);
  for (int j = 1; j <= m; ++j) {
    float x = 0.f, s = 0.f;
    kdoco(equation.EqInd(j, k), at, par, 1, x, s);
    v += x * equation.EqCoef(j, k);
  }
  // The dependent parameter keeps its standard uncertainty.
  float old = 0.f, sig = 0.f;
  kdoco(equation.EqDep(k), at, par, 1, old, sig);
  kdoco(equation.EqDep(k), at, par, -1, v, sig);
}

}  // namespace vorn
