#include "crystal/maths/bessel.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// Rescaling of the downward recurrences, which grow fast from their arbitrary start.
constexpr double kBig = 1.0e10;
constexpr double kSmall = 1.0e-10;

// Below this argument the downward recurrences overflow single precision, whereas the leading
// term (x/2)^k / k! of the power series (Abramowitz and Stegun 9.1.7, 9.6.7) is exact to it.
constexpr float kSeriesBelow = 1.0e-5f;

// Orders 2..n in f[2..n] and order n + 1 in fn1 from the leading term, for 0 < a < kSeriesBelow.
void leadingterms(float a, int n, float* f, float& fn1) {
  double term = 0.5 * a;
  for (int k = 2; k <= n + 1; ++k) {
    term *= 0.5 * a / k;
    if (k <= n)
      f[k] = static_cast<float>(term);
    else
      fn1 = static_cast<float>(term);
  }
}

// Start order of the downward recurrences (Miller's algorithm), from the wanted order.
int startorder(int n) { return n + 1 + static_cast<int>(std::sqrt(40.0 * (n + 1))); }

}  // namespace

// Orders 0 and 1: rational approximations and asymptotic forms of Numerical Recipes
// (Press et al., 2nd ed., sect. 6.5), after Hart, Computer Approximations (1968).
float bessj0(float x) {
  const double ax = std::fabs(double(x));
  if (ax < 8.0) {
    const double y = double(x) * x;
    const double num = 57568490574.0 +
                       y * (-13362590354.0 +
                            y * (651619640.7 +
                                 y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
    const double den =
        57568490411.0 +
        y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y))));
    return static_cast<float>(num / den);
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  const double u = ax - double(0.785398164f);
  const double a = 1.0 + y * (-0.1098628627e-2 +
                              y * (0.2734510407e-4 + y * (-0.2073370639e-5 + y * 0.2093887211e-6)));
  const double b =
      -0.1562499995e-1 +
      y * (0.1430488765e-3 + y * (-0.6911147651e-5 + y * (0.7621095161e-6 - y * 0.934935152e-7)));
  return static_cast<float>(std::sqrt(double(0.636619772f) / ax) *
                            (std::cos(u) * a - z * std::sin(u) * b));
}

float bessj1(float x) {
  const double ax = std::fabs(double(x));
  if (ax < 8.0) {
    const double y = double(x) * x;
    const double num =
        double(x) *
        (72362614232.0 +
         y * (-7895059235.0 +
              y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
    const double den =
        144725228442.0 +
        y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y))));
    return static_cast<float>(num / den);
  }
  const double z = 8.0 / ax;
  const double y = z * z;
  const double u = ax - double(2.356194491f);
  const double a = 1.0 + y * (0.183105e-2 +
                              y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6))));
  const double b =
      0.04687499995 +
      y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
  const double j = std::sqrt(double(0.636619772f) / ax) * (std::cos(u) * a - z * std::sin(u) * b);
  return static_cast<float>(x < 0.0f ? -j : j);
}

// Abramowitz and Stegun, Handbook of Mathematical Functions, 9.8.1 and 9.8.2.
float bessi0(float x) {
  const double ax = std::fabs(double(x));
  if (ax < 3.75) {
    double y = ax / 3.75;
    y *= y;
    return static_cast<float>(
        1.0 + y * (3.5156229 +
                   y * (3.0899424 +
                        y * (1.2067492 + y * (0.2659732 + y * (0.360768e-1 + y * 0.45813e-2))))));
  }
  const double y = 3.75 / ax;
  const double p =
      0.39894228 +
      y * (0.1328592e-1 +
           y * (0.225319e-2 +
                y * (-0.157565e-2 +
                     y * (0.916281e-2 +
                          y * (-0.2057706e-1 +
                               y * (0.2635537e-1 + y * (-0.1647633e-1 + y * 0.392377e-2)))))));
  return static_cast<float>(std::exp(ax) / std::sqrt(ax) * p);
}

// Abramowitz and Stegun 9.8.3 and 9.8.4.
float bessi1(float x) {
  const double ax = std::fabs(double(x));
  double i1;
  if (ax < 3.75) {
    double y = ax / 3.75;
    y *= y;
    i1 = ax * (0.5 + y * (0.87890594 +
                          y * (0.51498869 +
                               y * (0.15084934 +
                                    y * (0.2658733e-1 + y * (0.301532e-2 + y * 0.32411e-3))))));
  } else {
    const double y = 3.75 / ax;
    double p = 0.2282967e-1 + y * (-0.2895312e-1 + y * (0.1787654e-1 - y * 0.420059e-2));
    p = 0.39894228 +
        y * (-0.3988024e-1 + y * (-0.362018e-2 + y * (0.163801e-2 + y * (-0.1031555e-1 + y * p))));
    i1 = p * std::exp(ax) / std::sqrt(ax);
  }
  return static_cast<float>(x < 0.0f ? -i1 : i1);
}

// Upward recurrence J_(k+1) = (2k/x) J_k - J_(k-1) while it is stable (k < x), Miller's
// downward recurrence above, normalised by J_0 + 2 sum J_2k = 1 (Abramowitz and Stegun 9.1.27,
// 9.1.46).
void bessj(float x, int n, float* bj, float& bjn1) {
  if (n < 0) return;
  if (x == 0.0f) {
    bj[0] = 1.0f;
    for (int k = 1; k <= n; ++k) bj[k] = 0.0f;
    bjn1 = 0.0f;
    return;
  }
  bj[0] = bessj0(x);
  if (n == 0) {
    bjn1 = bessj1(x);
    return;
  }
  const float a = std::fabs(x);
  bj[1] = bessj1(a);
  const float tox = 2.0f / a;
  int mup = a >= float(n + 1) ? n + 1 : static_cast<int>(a);

  double jm = bj[0], j = bj[1];
  for (int k = 1; k <= mup - 1; ++k) {
    const double jp = static_cast<float>(static_cast<float>(k) * tox * static_cast<float>(j)) - jm;
    jm = j;
    j = jp;
    if (k < n)
      bj[k + 1] = static_cast<float>(jp);
    else
      bjn1 = static_cast<float>(jp);
  }

  if (a < kSeriesBelow) {
    leadingterms(a, n, bj, bjn1);
  } else if (mup < n + 1) {
    if (mup < 1) mup = 1;
    const int mstart = 2 * (startorder(n) / 2);
    double fp = 0.0, f = 1.0, sum = 0.0, last = 0.0;
    bool add = false;
    for (int k = mstart; k >= 1; --k) {
      const double fm = static_cast<float>(static_cast<float>(k) * tox * static_cast<float>(f)) - fp;
      fp = f;
      f = fm;
      if (std::fabs(f) > kBig) {
        f *= kSmall;
        fp *= kSmall;
        sum *= kSmall;
        last *= kSmall;
        for (int i = std::max(k + 1, mup + 1); i <= n; ++i) bj[i] = static_cast<float>(bj[i] * kSmall);
      }
      if (add) sum += f;
      add = !add;
      // fp now holds the value of order k.
      if (k >= mup + 1 && k <= n) bj[k] = static_cast<float>(fp);
      if (k == n + 1) last = fp;
    }
    const double norm = 1.0 / (2.0 * sum - f);
    for (int k = mup + 1; k <= n; ++k) bj[k] = static_cast<float>(bj[k] * norm);
    bjn1 = static_cast<float>(last * norm);
  }

  // J_k(-x) = (-1)^k J_k(x); J_1 already carries its sign through bessj1(x).
  if (x < 0.0f) {
    bj[1] = -bj[1];
    for (int k = 3; k <= n; k += 2) bj[k] = -bj[k];
    if ((n + 1) % 2 == 1) bjn1 = -bjn1;
  }
}

// Miller's downward recurrence I_(k-1) = I_(k+1) + (2k/x) I_k, normalised by I_0
// (Abramowitz and Stegun 9.6.26).
void bessi(float x, int n, float* bi, float& bin1) {
  if (n < 0) return;
  if (std::fabs(x) < 1.0e-10f) {
    bi[0] = 1.0f;
    for (int k = 1; k <= n; ++k) bi[k] = 0.0f;
    bin1 = 0.0f;
    return;
  }
  bi[0] = bessi0(x);
  if (n == 0) {
    bin1 = bessi1(x);
    return;
  }
  bi[1] = bessi1(x);
  if (std::fabs(x) < kSeriesBelow) {
    leadingterms(std::fabs(x), n, bi, bin1);
  } else {
    const float tox = 2.0f / std::fabs(x);
    const int mstart = 2 * startorder(n);
    double fp = 0.0, f = 1.0, last = 0.0;
    for (int k = mstart; k >= 1; --k) {
      const double fm = fp + static_cast<float>(static_cast<float>(k) * tox * static_cast<float>(f));
      fp = f;
      f = fm;
      if (std::fabs(f) > kBig) {
        f *= kSmall;
        fp *= kSmall;
        last *= kSmall;
        for (int i = std::max(k + 1, 2); i <= n; ++i) bi[i] = static_cast<float>(bi[i] * kSmall);
      }
      if (k >= 2 && k <= n) bi[k] = static_cast<float>(fp);
      if (k == n + 1) last = fp;
    }
    const double norm = double(bi[0]) / f;
    for (int k = 2; k <= n; ++k) bi[k] = static_cast<float>(bi[k] * norm);
    bin1 = static_cast<float>(last * norm);
  }
  if (x < 0.0f) {
    for (int k = 3; k <= n; k += 2) bi[k] = -bi[k];
    if ((n + 1) % 2 == 1) bin1 = -bin1;
  }
}

}  // namespace vorn
