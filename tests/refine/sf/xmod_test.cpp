// Fourier coefficients of the special modulation functions against scipy quad of their
// defining integrals, their ratios against central differences of those integrals
// (tools/ref/xmod_quad.py), and the limits and special cases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/blocks/konst.h"
#include "platform/refdata.h"
#include "refine/sf/xmod.h"

using namespace vorn;

namespace {

void near(double got, double want, double rtol, double floor, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), rtol * std::max(std::fabs(want), floor)) << what << ": " << got << " vs " << want;
}

}  // namespace

TEST(Xmod, CoefficientsAndRatiosAgreeWithQuadrature) {
  const auto lines = vorntest::reflines("xmod_quad.txt");
  int counts[5] = {};
  for (const auto& line : lines) {
    const std::string kind = line.substr(0, line.find(' '));
    const auto v = vorntest::numbers(line.substr(line.find(' ')));
    float c = 0.f, r1 = 0.f, r2 = 0.f, r3 = 0.f;
    if (kind == "saw" || kind == "zig") {
      xmod(c, r1, r2, r3, float(v[0]), float(v[1]), int(v[2]), kind == "saw" ? 1 : 5);
      near(c, v[3], 1e-5, 1e-2, line + " c");
      // At a zero of the coefficient its ratios are not defined.
      if (std::fabs(v[3]) > 1e-9) {
        near(r1, v[4], 1e-4, 1.0, line + " rphi");
        near(r2, v[5], 1e-4, 1.0, line + " rw");
      }
      ++counts[kind == "saw" ? 0 : 1];
    } else if (kind == "bmod1") {
      bmod(c, r1, r2, r3, float(v[0]), float(v[1]), float(v[2]), int(v[3]), 1);
      near(c, v[4], 1e-5, 1e-3, line + " c");
      near(r1, v[5], 1e-4, 1.0, line + " r1");
      near(r2, v[6], 1e-4, 1.0, line + " r2");
      if (v[2] > 0.) near(r3, v[7], 1e-4, 1.0, line + " r3");
      ++counts[2];
    } else if (kind == "bmod2") {
      bmod(c, r1, r2, r3, float(v[0]), float(v[1]), 0.f, int(v[2]), 2);
      near(c, v[3], 1e-5, 1e-3, line + " c");
      // dc/dpsi is the derivative for psi < 0 (the form takes |psi|).
      if (v[0] < 0.) near(r1, v[4], 1e-4, 1.0, line + " dc/dpsi");
      near(r2, v[5], 1e-4, 1.0, line + " dc/dw1");
      ++counts[3];
    } else if (kind == "smod") {
      float a = 0.f, As = 0.25f, Ac = -0.5f, Sd = 1.f, Cd = 2.f, U, V, X, Y;
      const float d = float(v[0]);
      smod(a, As, Ac, Sd, Cd, U, V, X, Y, d, float(v[1]), 0.f, int(v[2]), 1);
      near(a, v[3], 1e-5, 1e-1, line + " a");
      // The sums start from non-zero values: the call adds to them.
      near(As - 0.25f, v[4], 1e-5, 1e-1, line + " As");
      near(Ac + 0.5f, v[5], 1e-5, 1e-1, line + " Ac");
      near(Sd - 1.f, v[6], 1e-4, 1.0, line + " Sd");
      near(Cd - 2.f, v[7], 1e-4, 1.0, line + " Cd");
      near(U, d * v[6], 1e-4, 1.0, line + " U");
      near(V, d * v[7], 1e-4, 1.0, line + " V");
      near(X, v[8], 1e-4, 1.0, line + " X");
      near(Y, v[9], 1e-4, 1.0, line + " Y");
      ++counts[4];
    }
  }
  for (int k = 0; k < 5; ++k) EXPECT_GT(counts[k], 10) << k;
}

TEST(Xmod, LimitsAndSpecialCases) {
  float c, r1, r2, r3 = 7.f;
  // Saw-tooth at phi = 0: the interval itself, and the sinc of the order.
  xmod(c, r1, r2, r3, 0.f, 0.4f, 0, 2);
  EXPECT_FLOAT_EQ(c, 0.4f);
  EXPECT_EQ(r1, 0.f);
  EXPECT_FLOAT_EQ(r2, 1.f / 0.4f);
  EXPECT_EQ(r3, 0.f);
  xmod(c, r1, r2, r3, 0.f, 0.4f, 3, 0);
  EXPECT_NEAR(c, 0.4 * std::sin(kPi * 3 * 0.4) / (kPi * 3 * 0.4), 1e-7);
  // Zigzag at phi = 0, n = 0; the third output is not written; types from 7 do nothing.
  r3 = 7.f;
  xmod(c, r1, r2, r3, 0.f, 0.3f, 0, 4);
  EXPECT_FLOAT_EQ(c, 1.f);
  EXPECT_EQ(r1, 0.f);
  EXPECT_EQ(r3, 7.f);
  c = 5.f;
  xmod(c, r1, r2, r3, 0.3f, 0.3f, 1, 7);
  EXPECT_EQ(c, 5.f);
  // The two removable singular points of the zigzag, u = 0 and u = pi n: the closed form's
  // limits, equal to the values just beside them.
  for (const float phi : {-kPiF * 2 * 0.3f, kPiF * 2 * 0.7f}) {
    float cb, b1, b2;
    xmod(c, r1, r2, r3, phi, 0.3f, 2, 6);
    xmod(cb, b1, b2, r3, phi * (1.f + 1e-5f), 0.3f, 2, 6);
    EXPECT_TRUE(std::isfinite(c) && std::isfinite(r1) && std::isfinite(r2));
    EXPECT_NEAR(c, cb, 1e-4);
    EXPECT_NEAR(r1, b1, 1e-3);
    EXPECT_NEAR(r2, b2, 1e-3);
  }

  // Trapezoid at psi = 0: c = 1, r1 = w1 + w2/2, r2 = r3 = 0; continuous across the series.
  bmod(c, r1, r2, r3, 0.f, 0.3f, 0.2f, 0, 1);
  EXPECT_FLOAT_EQ(c, 1.f);
  EXPECT_FLOAT_EQ(r1, 0.3f + 0.1f);
  EXPECT_EQ(r2, 0.f);
  EXPECT_EQ(r3, 0.f);
  for (const float p : {-1.0001e-3f, -0.9999e-3f, 0.9999e-3f, 1.0001e-3f}) {
    float cs, s1, s2, s3;
    bmod(cs, s1, s2, s3, p, 0.3f, 0.2f, 0, 1);
    // c = 1 + (w1 + w2/2) psi + O(psi^2), r3 = psi/2 + ... over c
    EXPECT_NEAR(cs, 1.f + 0.4f * p, 1e-6);
    EXPECT_NEAR(s3, 0.5f * p / cs, 1e-6);
  }
  // Without flanks the plateau's sinc; without any width nothing.
  bmod(c, r1, r2, r3, -0.5f, 0.3f, 0.f, 2, 1);
  EXPECT_NEAR(c, (std::exp(-0.5) - 1.) * std::sin(kPi * 2 * 0.3) / (kPi * 2), 1e-7);
  bmod(c, r1, r2, r3, -0.5f, 0.f, 0.f, 2, 1);
  EXPECT_EQ(c, 0.f);
  EXPECT_EQ(r1, 0.f);
  EXPECT_EQ(r2, 0.f);
  EXPECT_EQ(r3, 0.f);
  // The sphere form at psi = 0 is 1 everywhere.
  bmod(c, r1, r2, r3, 0.f, 0.4f, 0.f, 0, 2);
  EXPECT_FLOAT_EQ(c, 1.f);
  EXPECT_EQ(r1, 0.f);
  c = 3.f;
  bmod(c, r1, r2, r3, -0.5f, 0.4f, 0.f, 0, 3);
  EXPECT_EQ(c, 3.f);

  // A crenel filling the period has no harmonics; flags other than 1 change nothing.
  for (int k = 1; k <= 32; ++k) {
    float a, As = 0.f, Ac = 0.f, Sd = 0.f, Cd = 0.f, U, V, X, Y;
    smod(a, As, Ac, Sd, Cd, U, V, X, Y, 1.f, 0.37f, 0.f, k, 1);
    EXPECT_LT(std::fabs(a), 1e-6) << k;
  }
  float a = 9.f, As = 1.f, Ac = 2.f, Sd = 3.f, Cd = 4.f, U = 5.f, V = 6.f, X = 7.f, Y = 8.f;
  smod(a, As, Ac, Sd, Cd, U, V, X, Y, 0.3f, 0.2f, 0.f, 2, 2);
  EXPECT_EQ(a + As + Ac + Sd + Cd + U + V + X + Y, 9.f + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8);
}
