/*
 * Evaluates Slater-type radial functions directly and through their Fourier-Bessel transforms.
 * slaterfb maps a request to table row N + 2, because the volume element adds r^2, and calls
 * slater only when the per-thread cache lacks that row for the same s and Zeta. slaternorm
 * prepares exponents and norms, and radialder turns radial derivatives into Cartesian ones.
 */
#include "crystal/maths/slater.h"

#include <cmath>

#include "crystal/const.h"
#include "platform/blocks/konst.h"

namespace vorn {

namespace {

constexpr int TableSize = 231;  // rows 1..21

struct SlaterCache {
  float S = -9999.f;
  float Zeta = -9999.f;
  int Rows = -9999;
  float T[TableSize] = {};
  float D1[TableSize] = {};
  float D2[TableSize] = {};
};
thread_local SlaterCache cache;  // each thread computing structure factors keeps its own

inline int at(int n, int l) { return n * (n - 1) / 2 + l; }  // 0-based position of (n, l)

}  // namespace

void resetslaterfb() { cache = SlaterCache{}; }

float expvorn(float X, int& ierr) {
  ierr = 0;
  return static_cast<float>(std::exp(static_cast<double>(X)));
}

float slaterdensity(float R, float Zeta, int N) {
  const float power = N == 0 ? 1.f : std::pow(R, static_cast<float>(N));
  return power * std::exp(-Zeta * R);
}

void slaterdensityder(float R, float Zeta, int N, float* D) {
  const float v = slaterdensity(R, Zeta, N);
  D[0] = v;
  if (R > 0.f) {
    const float g = static_cast<float>(N) / R - Zeta;
    D[1] = v * g;
    D[2] = v * (g * g - static_cast<float>(N) / (R * R));
  } else {
    D[1] = N == 0 ? -Zeta : (N == 1 ? 1.f : 0.f);
    D[2] = N == 0 ? Zeta * Zeta : (N == 1 ? -2.f * Zeta : (N == 2 ? 2.f : 0.f));
  }
}

// A second call on the same Zeta would divide by the Bohr radius again. The norm makes the
// integral of r^2 Norm r^N exp(-Zeta r) equal 1; N = 0 gives Zeta^3 / 2.
void slaternorm(const int* N, float* Zeta, float* Norm) {
  for (int i = 0; i < 5; ++i) {
    Zeta[i] /= physica.BohrRadius;
    double factorial = 1.;
    for (int k = 2; k <= N[i] + 2; ++k) factorial *= k;
    Norm[i] = static_cast<float>(std::pow(static_cast<double>(Zeta[i]), N[i] + 3) / factorial);
  }
}

// Every order at once by recurrences in n and l (from j_{l-1} + j_{l+1} = (2l+1) j_l / x and
// integration by parts), so no integral is evaluated numerically.
void slater(int M, float S, float Zeta, float* T, float* D1, float* D2, int& ierr) {
  ierr = 0;
  if (M < 1 || M > 20) {
    ierr = 1;
    return;
  }
  // Worked in double: the three-term recurrence cancels near the nodes of the transforms.
  double t[TableSize];
  const double zeta = Zeta, s = S;
  const double d = zeta * zeta + s * s;
  const double q = zeta * zeta / d;
  const double a = 2. * zeta * s / d;
  const double b = 2. * q;
  t[at(1, 0)] = kFourPi * q;
  for (int n = 2; n <= M + 1; ++n) {
    const double e = t[at(n - 1, n - 2)] * (n - 1) / n;
    t[at(n, n - 1)] = a * e;
    t[at(n, n - 2)] = b * e;
    // This step needs t(n - 2, l), which exists only for l <= n - 3, hence the two separate top
    // orders above. At S = 0, q is 1 and t(3, 0) = (4 - 1) 4 pi / 3 = 4 pi.
    for (int l = n - 3; l >= 0; --l)
      t[at(n, l)] = (2. * (n - 1) * t[at(n - 1, l)] -
                     static_cast<double>((n - 2 - l) * (n - 1 + l)) / (n - 1) * t[at(n - 2, l)]) *
                    q / n;
  }
  for (int n = 1; n <= M + 1; ++n)
    for (int l = 0; l <= n - 1; ++l) T[at(n, l)] = static_cast<float>(t[at(n, l)]);
  for (int n = 1; n <= M; ++n) {
    const double p = (n + 1) / zeta;
    for (int l = 0; l <= n - 1; ++l) {
      const double tnl = t[at(n, l)];
      // The test is on the rounded value, so a transform that vanishes in single precision gets
      // zero derivatives instead of a division by almost nothing; at S = 0 this covers every l >
      // 0.
      if (T[at(n, l)] == 0.f) {
        D1[at(n, l)] = 0.f;
        D2[at(n, l)] = 0.f;
        continue;
      }
      D1[at(n, l)] = static_cast<float>(p * (1. - t[at(n + 1, l)] / tnl));
      const double up = l > 0 ? l * t[at(n + 1, l - 1)] : 0.;
      // The factor 4 pi makes this the derivative in s, not in S = 4 pi s.
      D2[at(n, l)] =
          static_cast<float>(kFourPi * p * (up - (l + 1) * t[at(n + 1, l + 1)]) / ((2 * l + 1) * tnl));
    }
  }
}

float slaterfb(int N, int L, float s, float Zeta, float& dFdZeta, float& dFds, int& ierr) {
  dFdZeta = 0.f;
  dFds = 0.f;
  ierr = 0;
  const int m = N + 2;
  const float S = konst.FourPi * s;
  // Lower rows come with the higher ones: after N = 4 has filled rows up to 6, N = 2 at the same s
  // and Zeta reads row 4 without a new computation.
  if (!(S == cache.S && Zeta == cache.Zeta && m <= cache.Rows)) {
    slater(m, S, Zeta, cache.T, cache.D1, cache.D2, ierr);
    if (ierr != 0) {
      cache.Rows = -9999;
      return 0.f;
    }
    cache.S = S;
    cache.Zeta = Zeta;
    cache.Rows = m;
  }
  if (L < 0) return 0.f;
  // Orders beyond the row are not in the tables.
  if (L > m - 1) {
    ierr = 1;
    return 0.f;
  }
  dFdZeta = cache.D1[at(m, L)];
  dFds = cache.D2[at(m, L)];
  return cache.T[at(m, L)];
}

void radialder(float X, float Y, float Z, float R, const float* F, int NDer, float* G) {
  G[0] = F[0];
  if (NDer <= 0) return;
  if (R <= 0.001f) {
    for (int i = 1; i <= 3; ++i) G[i] = F[1];
    for (int i = 4; i <= 9; ++i) G[i] = F[2];
    return;
  }
  const float a = F[1] / R;
  // F[2] is read here even for NDer = 1, so F needs three values. For F = R^2, a = 2 and b = 0,
  // giving the Hessian 2 I.
  const float b = (F[2] - a) / (R * R);
  G[1] = a * X;
  G[2] = a * Y;
  G[3] = a * Z;
  if (NDer < 2) return;
  G[4] = a + b * X * X;
  G[5] = a + b * Y * Y;
  G[6] = a + b * Z * Z;
  G[7] = b * X * Y;
  G[8] = b * X * Z;
  G[9] = b * Y * Z;
}

}  // namespace vorn
