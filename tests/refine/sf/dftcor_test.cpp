// End corrections of equidistant Fourier integrals against the published equations evaluated
// in 50-digit arithmetic (tools/ref/dftcor_mpmath.py), the theta = 0 limit, the join of the
// series with the closed forms, and the refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/blocks/units.h"
#include "refine/sf/dftcor.h"
#include "platform/refdata.h"

using namespace vorn;

namespace {

// Holds what one dftcor() call returns: the weight W, the real and imaginary parts of four end
// coefficients, and X, which the tests expect to equal ar[0] + W.
struct Coef {
  float W, ar[4], ai[4], X;
};

// Coefficients for theta = delta |w| with delta = 1/32, on [0, 1].
Coef coefficients(double theta, float delta = 1.f / 32.f) {
  Coef c{};
  // The routine takes a frequency, not theta, so theta is divided by delta: 0.7 with delta = 1/32
  // gives w = 22.4.
  float w = static_cast<float>(theta / delta), a = 0.f, b = 1.f;
  dftcor(w, delta, a, b, c.W, c.ar[0], c.ar[1], c.ar[2], c.ar[3], c.ai[0], c.ai[1], c.ai[2],
         c.ai[3], c.X);
  return c;
}

}  // namespace

TEST(Dftcor, ThetaZeroGivesTheCubicEndCorrectedTrapezoidalRule) {
  units.ErrFlag = 0;
  const Coef c = coefficients(0.);
  EXPECT_EQ(units.ErrFlag, 0);
  // Added to W, the coefficients give the end weights 1/3, 31/24, 5/6 and 25/24 of the corrected
  // rule; X is the first of them, 1 - 2/3.
  EXPECT_FLOAT_EQ(c.W, 1.f);
  EXPECT_FLOAT_EQ(c.ar[0], -2.f / 3.f);
  EXPECT_FLOAT_EQ(c.ar[1], 7.f / 24.f);
  EXPECT_FLOAT_EQ(c.ar[2], -1.f / 6.f);
  EXPECT_FLOAT_EQ(c.ar[3], 1.f / 24.f);
  for (float v : c.ai) EXPECT_EQ(v, 0.f);
  EXPECT_FLOAT_EQ(c.X, 1.f / 3.f);
}

TEST(Dftcor, AgreesWithThePublishedEquations) {
  int n = 0;
  for (const std::string& line : vorntest::reflines("dftcor_mpmath.txt")) {
    // Each line holds theta, W, four real parts and four imaginary parts, in that order.
    const auto v = vorntest::numbers(line);
    units.ErrFlag = 0;
    const Coef c = coefficients(v[0]);
    ASSERT_EQ(units.ErrFlag, 0) << v[0];
    EXPECT_NEAR(c.W, v[1], 2e-6) << "theta " << v[0];
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(c.ar[k], v[2 + k], 2e-6) << "theta " << v[0] << " a" << k << "r";
      EXPECT_NEAR(c.ai[k], v[6 + k], 2e-6) << "theta " << v[0] << " a" << k << "i";
    }
    // The further value is alpha_0r + W in both branches.
    EXPECT_NEAR(c.X, c.ar[0] + c.W, 3e-7) << v[0];
    ++n;
  }
  // Without the count, an empty or shortened reference file would pass unnoticed.
  EXPECT_EQ(n, 30);
}

TEST(Dftcor, SeriesAndClosedFormsMeetAtTheSwitch) {
  // At 0.05 a step of 1e-7 is well above single-precision spacing, so the two frequencies stay
  // distinct after the cast and fall on either side of the switch.
  const Coef below = coefficients(0.05 - 1e-7), above = coefficients(0.05 + 1e-7);
  EXPECT_NEAR(below.W, above.W, 1e-6);
  EXPECT_NEAR(below.X, above.X, 1e-6);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(below.ar[k], above.ar[k], 1e-6) << k;
    EXPECT_NEAR(below.ai[k], above.ai[k], 1e-6) << k;
  }
}

TEST(Dftcor, NegativeFrequencyGivesTheCoefficientsOfThePositiveOne) {
  for (double theta : {0.02, 0.7, 2.9}) {
    const Coef p = coefficients(theta), m = coefficients(-theta);
    EXPECT_EQ(p.W, m.W);
    EXPECT_EQ(p.X, m.X);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(p.ar[k], m.ar[k]);
      EXPECT_EQ(p.ai[k], m.ai[k]);
    }
  }
}

TEST(Dftcor, RefusesEmptyIntervalsAndThetaAbovePi) {
  struct Case {
    float w, delta, a, b;
    bool bad;
  } cases[] = {
      {3.1416f, 1.f, 0.f, 1.f, false},   // the largest accepted theta
      {3.1417f, 1.f, 0.f, 1.f, true},
      {0.5f, 0.1f, 0.3f, 0.3f, true},    // b = a
      {0.5f, 0.1f, 0.4f, 0.3f, true},    // b < a
      {-3.1417f, 1.f, 0.f, 1.f, true},
  };
  for (const Case& c : cases) {
    units.ErrFlag = 0;
    Coef out{};
    // A marker value: a refused call has to leave W as it was.
    out.W = 7.f;
    float w = c.w, delta = c.delta, a = c.a, b = c.b;
    dftcor(w, delta, a, b, out.W, out.ar[0], out.ar[1], out.ar[2], out.ar[3], out.ai[0],
           out.ai[1], out.ai[2], out.ai[3], out.X);
    EXPECT_EQ(units.ErrFlag, c.bad ? 1 : 0) << c.w << " " << c.a << " " << c.b;
    if (c.bad) {
      EXPECT_EQ(out.W, 7.f);
    }
  }
  // The last case is a refused one, so the shared flag is still set here.
  units.ErrFlag = 0;
}
