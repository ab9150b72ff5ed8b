// Slater-type functions: transforms against numpy quadrature (tools/ref/atomdata_ref.py),
// closed forms, the cache of slaterfb, densities and their Cartesian derivatives.
#include "crystal/maths/slater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "crystal/const.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

TEST(Slaterfb, MatchesNumericalIntegrals) {
  // Results are kept between calls, so each test that depends on them starts from an empty cache
  // and not from what an earlier test left behind.
  resetslaterfb();
  std::ifstream f(std::string(VORN_TEST_DATA) + "/ref/atomdata_slaterfb.txt");
  int n, l, count = 0;
  double s, zeta, F, dz, ds;
  while (f >> n >> l >> s >> zeta >> F >> dz >> ds) {
    float gz = 0.f, gs = 0.f;
    // Starting at -1 makes the check below prove that slaterfb itself stores the 0.
    int ierr = -1;
    const float got = slaterfb(n, l, static_cast<float>(s), static_cast<float>(zeta), gz, gs, ierr);
    ASSERT_EQ(ierr, 0);
    const std::string where = "N " + std::to_string(n) + " L " + std::to_string(l) + " s " +
                              std::to_string(s) + " zeta " + std::to_string(zeta);
    EXPECT_NEAR(got, F, 1e-5 * std::fabs(F) + 1e-12) << where;
    // The tolerance is relative above 1 and absolute below it: a derivative of 200 may be off by
    // 2e-3, one of 0.01 by 1e-5, so values near zero do not demand digits that single precision
    // lacks.
    EXPECT_NEAR(gz, dz, 1e-5 * std::fmax(std::fabs(dz), 1.0)) << where;
    EXPECT_NEAR(gs, ds, 1e-5 * std::fmax(std::fabs(ds), 1.0)) << where;
    ++count;
  }
  // The loop ends silently on a line that does not parse, and a file that fails to open gives no
  // pass at all; only this count turns either into a failure.
  EXPECT_GT(count, 400);
}

TEST(Slaterfb, ClosedFormsAndLimits) {
  resetslaterfb();
  float dz = 0.f, ds = 0.f;
  int ierr = -1;
  // At s = 0 with l = 0 the transform is just the integral of the normalised density, so it is 4
  // pi whatever N and zeta are.
  for (int n = 0; n <= 18; n += 3)
    for (float zeta : {1.f, 4.5f})
      EXPECT_NEAR(slaterfb(n, 0, 0.f, zeta, dz, ds, ierr), kFourPi, 1e-5) << n;
  // N = 0: 4 pi zeta^4 / (zeta^2 + S^2)^2.
  const float zeta = 3.f, s = 0.3f;
  // For s = 0.3, S is 3.770 and S^2 14.21, so the closed form gives 4 pi 81 / 23.21^2 = 1.889.
  const double S = kFourPi * s;
  EXPECT_NEAR(slaterfb(0, 0, s, zeta, dz, ds, ierr),
              kFourPi * std::pow(zeta, 4) / std::pow(zeta * zeta + S * S, 2), 1e-6);
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(slaterfb(18, 2, s, zeta, dz, ds, ierr), 0.f);
  EXPECT_EQ(ierr, 0);
  // N = 18 is the last one accepted; 19 returns 0 with ierr 1. The negative l below also returns 0
  // but with ierr 0, so a caller cannot recognise that case from ierr.
  EXPECT_EQ(slaterfb(19, 0, s, zeta, dz, ds, ierr), 0.f);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(slaterfb(2, -1, s, zeta, dz, ds, ierr), 0.f);
  EXPECT_EQ(ierr, 0);
}

TEST(Slaterfb, CacheGivesFreshResults) {
  struct Call {
    int n, l;
    float s, zeta;
  };
  // Same (s, zeta) with a smaller N; a new s with a smaller N, then the larger N again.
  const Call calls[] = {{6, 2, 0.4f, 3.f}, {2, 1, 0.4f, 3.f}, {1, 0, 0.7f, 3.f},
                        {6, 3, 0.7f, 3.f}, {6, 3, 0.7f, 2.f}, {4, 0, 0.4f, 3.f}};
  float cached[6][3], fresh[6][3];
  resetslaterfb();
  // The order of the calls is the test: no reset comes between them, so each one meets the state
  // left by those before it. The second loop resets before every call, and the comparison is
  // exact, so a reused result must equal a recomputed one to the last bit, derivatives included.
  for (int i = 0; i < 6; ++i) {
    int ierr = 0;
    cached[i][0] = slaterfb(calls[i].n, calls[i].l, calls[i].s, calls[i].zeta, cached[i][1],
                            cached[i][2], ierr);
  }
  for (int i = 0; i < 6; ++i) {
    resetslaterfb();
    int ierr = 0;
    fresh[i][0] = slaterfb(calls[i].n, calls[i].l, calls[i].s, calls[i].zeta, fresh[i][1],
                           fresh[i][2], ierr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(cached[i][k], fresh[i][k]) << i << " " << k;
  }
}

TEST(Slater, RecurrenceTables) {
  // The tables are packed triangles with rows n = 1 to 21 and l < n, entry (n, l) at n (n - 1) / 2
  // + l. The last one, n = 21 and l = 20, lands at 210 + 20 = 230, hence 231 elements.
  float T[231], D1[231], D2[231];
  int ierr = -1;
  slater(0, 1.f, 2.f, T, D1, D2, ierr);
  EXPECT_EQ(ierr, 1);
  slater(21, 1.f, 2.f, T, D1, D2, ierr);
  EXPECT_EQ(ierr, 1);
  // At S = 0 only the orders l = 0 survive, each 4 pi.
  slater(20, 0.f, 2.f, T, D1, D2, ierr);
  EXPECT_EQ(ierr, 0);
  for (int n = 1; n <= 21; ++n)
    for (int l = 0; l < n; ++l)
      EXPECT_NEAR(T[n * (n - 1) / 2 + l], l == 0 ? kFourPi : 0.0, 1e-5) << n << " " << l;
}

TEST(SlaterDensity, ValuesAndDerivatives) {
  EXPECT_FLOAT_EQ(slaterdensity(0.f, 2.f, 0), 1.f);
  EXPECT_FLOAT_EQ(slaterdensity(0.f, 2.f, 2), 0.f);
  EXPECT_NEAR(slaterdensity(1.5f, 2.f, 3), std::pow(1.5, 3) * std::exp(-3.0), 1e-6);
  float d[3];
  // d receives the value, the first and the second derivative of r^N exp(-zeta r). At r = 0 the
  // expected numbers are limits: N = 0 gives 1, -zeta, zeta^2; N = 1 gives slope 1 and curvature
  // -2 zeta = -5; N = 2 gives curvature 2.
  slaterdensityder(0.f, 2.5f, 0, d);
  EXPECT_FLOAT_EQ(d[0], 1.f);
  EXPECT_FLOAT_EQ(d[1], -2.5f);
  EXPECT_FLOAT_EQ(d[2], 6.25f);
  slaterdensityder(0.f, 2.5f, 1, d);
  EXPECT_FLOAT_EQ(d[1], 1.f);
  EXPECT_FLOAT_EQ(d[2], -5.f);
  slaterdensityder(0.f, 2.5f, 2, d);
  EXPECT_FLOAT_EQ(d[2], 2.f);
  // Away from the origin against central differences of the function.
  for (int n = 0; n <= 4; ++n) {
    // r + h and r - h are formed in single precision. Both lie between 0.5 and 1, where floats are
    // evenly spaced, so rounding shifts them symmetrically about r; a lopsided shift would be
    // divided by h^2 = 1e-6 in the second difference.
    const float r = 0.8f, z = 1.7f, h = 1e-3f;
    slaterdensityder(r, z, n, d);
    const double f = [&](double x) { return std::pow(x, n) * std::exp(-z * x); }(r);
    auto g = [&](double x) { return std::pow(x, n) * std::exp(-z * x); };
    const double d1 = (g(r + h) - g(r - h)) / (2 * h);
    const double d2 = (g(r + h) - 2 * f + g(r - h)) / (h * h);
    EXPECT_NEAR(d[0], f, 1e-6);
    EXPECT_NEAR(d[1], d1, 1e-4);
    EXPECT_NEAR(d[2], d2, 1e-3);
  }
}

TEST(SlaterNorm, BohrToAngstromAndNormalisation) {
  const int n[5] = {0, 1, 2, 3, 4};
  float zeta[5] = {0.52917701f, 0.52917701f, 1.f, 2.f, 3.f};
  float norm[5];
  // zeta is converted in place from 1/bohr to 1/A, and the norms belong to the converted values,
  // so the loop below must read zeta after this call. The first entry becomes 1, and with N = 0
  // its norm is 1 / 2! = 0.5.
  slaternorm(n, zeta, norm);
  EXPECT_NEAR(zeta[0], 1.f, 1e-6);
  EXPECT_NEAR(norm[0], 0.5f, 1e-6);
  for (int i = 0; i < 5; ++i) {
    // Norm Int r^(N+2) exp(-zeta r) dr = Norm (N+2)! / zeta^(N+3) = 1.
    double factorial = 1;
    for (int k = 2; k <= n[i] + 2; ++k) factorial *= k;
    EXPECT_NEAR(norm[i] * factorial / std::pow(zeta[i], n[i] + 3), 1.0, 1e-5) << i;
  }
  EXPECT_NEAR(zeta[4], 3.f / physica.BohrRadius, 1e-5);
}

TEST(RadialDer, CartesianTerms) {
  float g[10];
  const float f[3] = {2.f, -3.f, 5.f};
  // This close to the origin x/r has no useful meaning, so the radial first derivative goes into
  // all three gradient terms and the second into all six second-derivative terms, mixed ones
  // included.
  radialder(0.f, 0.f, 0.0005f, 0.0005f, f, 2, g);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(g[i], -3.f);
  for (int i = 4; i <= 9; ++i) EXPECT_EQ(g[i], 5.f);
  // A Gaussian exp(-r^2) at (x, y, z): the gradient -2 x f and the Hessian (4 x x - 2 d) f.
  const float x = 0.3f, y = -0.4f, z = 0.5f;
  const float r = std::sqrt(x * x + y * y + z * z);
  const float v = std::exp(-r * r);
  // These are the value and the radial derivatives. In the mixed term x z / r^2 (f'' - f'/r) the
  // constants -2 and +2 cancel, which leaves the 4 x z v expected in g[8].
  const float fr[3] = {v, -2.f * r * v, (4.f * r * r - 2.f) * v};
  radialder(x, y, z, r, fr, 2, g);
  EXPECT_FLOAT_EQ(g[0], v);
  EXPECT_NEAR(g[1], -2 * x * v, 1e-6);
  EXPECT_NEAR(g[3], -2 * z * v, 1e-6);
  EXPECT_NEAR(g[4], (4 * x * x - 2) * v, 1e-6);
  EXPECT_NEAR(g[8], 4 * x * z * v, 1e-6);
  EXPECT_NEAR(g[9], 4 * y * z * v, 1e-6);
  float g1[10] = {};
  radialder(x, y, z, r, fr, 0, g1);
  EXPECT_EQ(g1[1], 0.f);
}

TEST(Expvorn, DoublePrecisionExponential) {
  int ierr = -1;
  EXPECT_FLOAT_EQ(expvorn(1.f, ierr), 2.7182817f);
  EXPECT_EQ(ierr, 0);
  // EXPECT_FLOAT_EQ compares in units of the last place, so even this result near 2e-9 is held to
  // full single precision.
  EXPECT_FLOAT_EQ(expvorn(-20.f, ierr), static_cast<float>(std::exp(-20.0)));
}

}  // namespace
