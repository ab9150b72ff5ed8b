#include "platform/maths/smi.h"

namespace vorn {

namespace {

// In-place inversion by cyclic elimination: each pass eliminates the variable in row 1 and
// moves it to the end, so after n passes the packed array holds the inverse without any
// second array of order n.
template <class Real>
void smiany(Real* a, Real* w, int n, int& ising) {
  auto p1 = [a](int t) -> Real& { return a[t - 1]; };
  auto w1 = [w](int i) -> Real& { return w[i - 1]; };
  ising = 0;
  for (int i = 1; i <= n; ++i)
    if (p1(i * (i + 1) / 2) <= 0) {
      ising = i;
      return;
    }
  if (n == 1) {
    p1(1) = 1 / p1(1);
    return;
  }
  for (int k = n; k >= 1; --k) {
    Real p = p1(1);
    if (p <= 0) {
      ising = n + 1 - k;
      return;
    }
    p = 1 / p;
    int m = 1, l = 1;
    for (int i = 2; i <= n; ++i) {
      l = m;
      const Real q = p1(m + 1);
      w1(i) = p * q;
      if (i <= k) w1(i) = -w1(i);
      m += i;
      for (int t = l + 2; t <= m; ++t) p1(t - i) = p1(t) + q * w1(t - l);
    }
    p1(m) = p;
    for (int i = 2; i <= n; ++i) p1(l - 1 + i) = w1(i);
  }
}

template <class Real>
void nasobany(const Real* a, const Real* x, Real* y, int n) {
  for (int i = 1; i <= n; ++i) {
    Real s = 0;
    for (int j = 1; j <= n; ++j) {
      const int hi = i > j ? i : j, lo = i > j ? j : i;
      s += a[hi * (hi - 1) / 2 + lo - 1] * x[j - 1];
    }
    y[i - 1] = s;
  }
}

template <class Real>
void znormany(Real* a, const Real* s, int n) {
  int t = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++t) a[t] = a[t] * s[i] * s[j];
}

}  // namespace

void smi(float* a, float* w, int n, int& ising) { smiany(a, w, n, ising); }
void smi(double* a, double* w, int n, int& ising) { smiany(a, w, n, ising); }
void nasob(const float* a, const float* x, float* y, int n) { nasobany(a, x, y, n); }
void nasob(const double* a, const double* x, double* y, int n) { nasobany(a, x, y, n); }
void znorm(float* a, const float* s, int n) { znormany(a, s, n); }
void znorm(double* a, const double* s, int n) { znormany(a, s, n); }

}  // namespace vorn
