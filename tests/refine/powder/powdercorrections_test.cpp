// Background bases and intensity corrections of powder peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/atomy.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/setmet.h"
#include "files/reflfiles/pwdc.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "refine/powder/backgroundbases.h"
#include "refine/powder/pwdcorrections.h"
#include "refine/powder/pwdr.h"

using namespace vorn;

namespace {

// Looks for the line that starts with name and a blank, appends the integers after it to counts
// and returns the stream at the first data row of that section. The blank keeps a name from
// matching a longer one that begins with it. If no line matches, counts gains nothing, which the
// callers' assertions on its size detect, so they pass an empty vector.
std::ifstream section(const std::string& name, std::vector<int>& counts) {
  std::ifstream in(VORN_TEST_DATA "/ref/powder_profile.txt");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + " ", 0) == 0) {
      std::istringstream r(line.substr(name.size()));
      for (int v; r >> v;) counts.push_back(v);
      break;
    }
  return in;
}

// Puts the six cell parameters, lengths then angles in degrees, into the global metrics and calls
// setmet on them. The symmetry, pwdc and pwdr are reset too, so operators, texture parameters and
// slots must be set after this call.
void cell(const double* c) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  resetsymm();
  resetpwdc();
  resetpwdr();
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = float(c[i - 1]);
  setmet(0);
}

// Fourth-order central difference of g with respect to v.
double numeric(const std::function<double()>& g, float& v, double h) {
  // v is usually a global parameter that g reads by itself, so the start value is put back after
  // the last evaluation.
  const float v0 = v;
  double f[4];
  const double steps[4] = {-2, -1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    // The shifted value is rounded to float, so h has to be large against the float spacing at v.
    v = float(v0 + steps[i] * h);
    f[i] = g();
  }
  v = v0;
  // f holds the values at -2h, -h, h and 2h. For g = v the numerator is 8 * 2h - 4h = 12h, which
  // gives the slope 1.
  return (8.0 * (f[2] - f[1]) - (f[3] - f[0])) / (12.0 * h);
}

}  // namespace

// Checks both polynomial bases against reference rows, each an x followed by the n basis values
// there. The sum is compared with the coefficients applied to the row, and the single terms with
// the row itself.
TEST(PowderBackground, BasesEqualNumpyVanderRows) {
  using Basis = float (*)(const float*, float*, float, int);
  const struct {
    const char* name;
    Basis basis;
  } kinds[] = {{"legvander", flegen}, {"chebvander", chebev}};
  for (const auto& k : kinds) {
    std::vector<int> counts;
    std::ifstream in = section(k.name, counts);
    ASSERT_EQ(counts.size(), 2u) << k.name;
    const int npts = counts[0], n = counts[1];
    std::vector<float> c(n);
    // The coefficients run 0.5, 0.39, 0.32 and so on. This quadratic in i has no real root, so
    // each term contributes to the sum and a wrong one shows.
    for (int i = 0; i < n; ++i) c[i] = 0.5f - 0.13f * i + 0.02f * i * i;
    for (int p = 0; p < npts; ++p) {
      std::string line;
      std::getline(in, line);
      std::istringstream r(line);
      double x;
      r >> x;
      std::vector<double> row(n);
      for (double& v : row) r >> v;
      // Every length of the basis gives its own partial sum.
      for (int len : {1, 2, 3, n}) {
        // The filler -99 shows writes past the requested length: entries from len onwards must
        // still hold it after the call.
        std::vector<float> f(n, -99.f);
        double part = 0.0;
        for (int i = 0; i < len; ++i) part += c[i] * row[i];
        EXPECT_NEAR(k.basis(c.data(), f.data(), float(x), len), part, 2e-5) << k.name << " x " << x << " n " << len;
        for (int i = 0; i < len; ++i) EXPECT_NEAR(f[i], row[i], 1e-5) << k.name << " x " << x << " term " << i + 1;
        for (int i = len; i < n; ++i) EXPECT_EQ(f[i], -99.f);
      }
    }
  }
}

TEST(PowderBackground, SpecialValues) {
  float f[4];
  const float c[4] = {0.5f, -1.f, 2.f, 0.25f};
  // Nothing for no terms, and f left as it was.
  for (auto basis : {flegen, chebev, cosbackg}) {
    f[0] = 7.f;
    EXPECT_EQ(basis(c, f, 0.3f, 0), 0.f);
    EXPECT_EQ(f[0], 7.f);
    EXPECT_EQ(basis(c, f, 0.3f, 1), 0.5f);  // the constant
  }
  // A single coefficient of 1 picks out one Chebyshev polynomial: c2 gives T2 = 2x^2 - 1 and c1
  // gives T1 = x.
  const float c2[3] = {0.f, 0.f, 1.f};
  const float c1[2] = {0.f, 1.f};
  for (float x : {-0.9f, -0.2f, 0.4f, 1.f}) {
    EXPECT_NEAR(chebev(c2, f, x, 3), 2.f * x * x - 1.f, 1e-6f);
    EXPECT_NEAR(chebev(c1, f, x, 2), x, 1e-7f);
  }
  // At 0 each cosine is 1, so the sum is 0.5 - 1 + 2 + 0.25 = 1.75. At pi the odd terms change
  // sign, which gives 0.5 + 1 + 2 - 0.25 = 3.25.
  EXPECT_FLOAT_EQ(cosbackg(c, f, 0.f, 4), 1.75f);
  EXPECT_NEAR(cosbackg(c, f, kPiF, 4), 0.5f + 1.f + 2.f - 0.25f, 1e-6f);
  EXPECT_NEAR(f[2], 1.f, 1e-6f);
}

// lpcorrection takes theta, not 2theta, and gives the reciprocal of the usual Lp factor up to a
// constant: sin^2 cos stands in the numerator and the polarisation term divides it.
TEST(PowderCorrections, LorentzPolarisation) {
  resetatomy();
  for (float th : {0.1f, 0.4f, 0.8f, 1.3f}) {
    const float s = std::sin(th), c = std::cos(th), c2 = std::cos(2.f * th);
    // Setting 3 ignores the monochromator.
    atomy.LpFactor = 3;
    // CosMon2 is the square of CosMon, and the two are set together. Values other than 1 make any
    // use of them under setting 3 visible.
    atomy.CosMon = 0.8f;
    atomy.CosMon2 = 0.64f;
    EXPECT_FLOAT_EQ(lpcorrection(th), s * s * c);
    // Without a monochromator both settings give the unpolarised sin^2 cos / (1 + cos^2 2theta).
    atomy.CosMon = atomy.CosMon2 = 1.f;
    for (int setting : {1, 2}) {
      atomy.LpFactor = setting;
      EXPECT_NEAR(lpcorrection(th), s * s * c / (1.f + c2 * c2), 1e-6f) << setting;
    }
    // A graphite monochromator (2theta_m = 26.6 degrees) in the parallel setting: the mean of
    // the ideally mosaic and the perfect-crystal forms (1 + M cos^2 2theta)/(1 + M), over
    // 2 sin^2 cos as without one.
    atomy.LpFactor = 2;
    const float m1 = std::cos(26.6f * kPiF / 180.f);
    // m1 is about 0.894, so M is about 0.80 in the mosaic form and 0.894 in the perfect-crystal
    // form.
    atomy.CosMon = m1;
    atomy.CosMon2 = m1 * m1;
    const float mosaic = (1.f + m1 * m1 * c2 * c2) / (1.f + m1 * m1);
    const float perfect = (1.f + m1 * c2 * c2) / (1.f + m1);
    // With m1 = 1 both forms become (1 + cos^2 2theta)/2, and this expression turns into the one
    // checked above without a monochromator.
    EXPECT_NEAR(lpcorrection(th), 0.5f * s * s * c / (0.5f * (mosaic + perfect)), 1e-6f);
  }
}

// Each row holds a cell, the indices h, a direction u and the reference cosine. The cell is set
// anew for each row because coshkl takes the metric from the globals.
TEST(PowderCorrections, CoshklAgreesWithCctbx) {
  std::vector<int> counts;
  std::ifstream in = section("coshkl", counts);
  ASSERT_EQ(counts.size(), 1u);
  for (int i = 0; i < counts[0]; ++i) {
    std::string line;
    std::getline(in, line);
    std::istringstream r(line);
    double c[6], ref;
    float h[3], u[3];
    for (double& v : c) r >> v;
    for (float& v : h) r >> v;
    for (float& v : u) r >> v;
    r >> ref;
    cell(c);
    EXPECT_NEAR(coshkl(h, u), ref, 2e-6) << line;
  }
  const double c[6] = {5, 6, 7, 90, 90, 90};
  cell(c);
  const float h[3] = {1, 2, 3}, zero[3] = {0, 0, 0}, tiny[3] = {0.001f, 0, 0};
  // A zero vector has no direction; the result is exactly 0 instead of a division by zero. An h as
  // short as 0.001 counts as zero too, although its true cosine with u here is not 0.
  EXPECT_EQ(coshkl(h, zero), 0.f);
  EXPECT_EQ(coshkl(tiny, h), 0.f);
}

namespace {

// The operators of P 1 2/m 1 (all four, or the two without inversion when it is implied).
void p2m(bool implied) {
  // The matrices are written row by row in the order identity, twofold axis along b, inversion,
  // mirror. The implied case uses just the first two, so the operators without inversion must come
  // first.
  const int rot[4][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1},
                         {-1, 0, 0, 0, 1, 0, 0, 0, -1},
                         {-1, 0, 0, 0, -1, 0, 0, 0, -1},
                         {1, 0, 0, 0, -1, 0, 0, 0, 1}};
  symm.NSymm = implied ? 2 : 4;
  symm.ICentro = implied ? 1 : 2;
  // SymmRot is filled column by column: row 1, column 3 goes to element 7 and is taken from index
  // 2 of the row-wise table.
  for (int j = 1; j <= symm.NSymm; ++j)
    for (int r = 1; r <= 3; ++r)
      for (int cc = 1; cc <= 3; ++cc) symm.SymmRot((cc - 1) * 3 + r, j, 1, 1) = float(rot[j - 1][(r - 1) * 3 + cc - 1]);
}

}  // namespace

TEST(PowderCorrections, PreferredOrientation) {
  const double c[6] = {5.1, 6.3, 7.7, 90, 104.0, 90};
  const int refls[][3] = {{1, 0, 0}, {1, 2, 3}, {0, 0, 4}, {2, -1, 1}, {-3, 1, 2}};
  // cell resets the symmetry and pwdc, so the operators and the preferred direction (1, 0, 0.5)
  // follow it.
  cell(c);
  p2m(false);
  pwdc.DirPref(1, 1) = 1.f;
  pwdc.DirPref(3, 1) = 0.5f;
  float P;
  // No model: 1, and the tables keep their values.
  pwdr.Slot = 4;
  // A marker value: without a texture model setpref must leave the derivative table alone.
  pwdr.DerPos(93, 1, 4) = 5.f;
  setpref(refls[1], P);
  EXPECT_EQ(P, 1.f);
  EXPECT_EQ(pwdr.DerPos(93, 1, 4), 5.f);
  // March-Dollase with G1 = 1 is no texture.
  pwdc.PrefOr = 1;
  pwdc.PrefPar(1, 1) = 1.f;
  for (float sum : {1.f, 2.f})
    for (const auto& ih : refls) {
      pwdc.PrefSum = sum;
      setpref(ih, P);
      EXPECT_NEAR(P, 1.f, 1e-6f);
    }
  // A centrosymmetric phase: all operators listed, or the inversion implied.
  for (int model : {1, 2}) {
    pwdc.PrefOr = model;
    pwdc.PrefSum = 1.f;
    pwdc.PrefPar(1, 1) = model == 1 ? 0.7f : 0.4f;
    pwdc.PrefPar(2, 1) = 0.1f;
    for (const auto& ih : refls) {
      float full, half;
      // p2m changes only the symmetry, so the texture parameters set above hold for both calls.
      // The two results must agree because h and -h make the same angle with the texture axis, up
      // to sign.
      p2m(false);
      setpref(ih, full);
      p2m(true);
      setpref(ih, half);
      EXPECT_NEAR(full, half, 1e-6f * full) << model;
    }
  }
  // The relative derivatives against central differences, averaged or not, filed for both
  // components; a slot 0 becomes 1.
  for (int model : {1, 2})
    for (float sum : {1.f, 2.f}) {
      pwdc.PrefOr = model;
      pwdc.PrefSum = sum;
      pwdc.PrefPar(1, 1) = model == 1 ? 0.7f : 0.4f;
      pwdc.PrefPar(2, 1) = 0.2f;
      p2m(true);
      for (const auto& ih : refls) {
        // setpref turns the 0 into 1 and leaves it there, so the slot is cleared again for each
        // reflection.
        pwdr.Slot = 0;
        setpref(ih, P);
        ASSERT_EQ(pwdr.Slot, 1);
        // The derivatives are copied before numeric runs, since its calls of setpref at shifted
        // parameters file their own values in the same slot.
        const double r1 = pwdr.DerPos(93, 1, 1), r2 = pwdr.DerPos(94, 1, 1);
        EXPECT_EQ(pwdr.DerPos(93, 2, 1), r1);
        EXPECT_EQ(pwdr.DerPos(94, 2, 1), r2);
        auto value = [&]() {
          float v;
          setpref(ih, v);
          return double(v);
        };
        const double d1 = numeric(value, pwdc.PrefPar(1, 1), 1e-2);
        // P is linear in G2: any step is exact, a long one keeps the rounding small.
        const double d2 = numeric(value, pwdc.PrefPar(2, 1), 1e-1);
        // The table holds derivatives divided by P, so they are multiplied by P before the
        // comparison with the plain slope.
        EXPECT_NEAR(r1 * P, d1, 1e-4 * std::fabs(d1) + 1e-6) << model << " " << sum;
        EXPECT_NEAR(r2 * P, d2, 1e-4 * std::fabs(d2) + 1e-6) << model << " " << sum;
      }
    }
}

TEST(PowderCorrections, Roughness) {
  resetpwdc();
  float SR, dSR[2];
  // After the reset no roughness model is selected: the factor is 1 and its derivative is 0.
  pwdrougness(1.f, SR, dSR);
  EXPECT_EQ(SR, 1.f);
  EXPECT_EQ(dSR[0], 0.f);
  const struct {
    int model;
    float p, q;
  } cases[] = {{1, 0.1f, 0.3f}, {1, 0.25f, 0.05f}, {2, 0.6f, 0.8f}, {2, 0.3f, 1.5f}};
  for (const auto& c : cases) {
    pwdc.RoughType = c.model;
    pwdc.RoughPar(1) = c.p;
    pwdc.RoughPar(2) = c.q;
    // The angle passed is 2theta. At pi the sine of its half is 1, and both models are normalised
    // to give 1 there whatever their parameters.
    pwdrougness(kPiF, SR, dSR);
    EXPECT_NEAR(SR, 1.f, 1e-6f) << c.model;
    for (float th2 : {0.3f, 0.9f, 2.1f}) {
      pwdrougness(th2, SR, dSR);
      // The published models in double precision, differenced.
      auto model = [&](double p, double q) {
        // S is 1/sin(theta), hence the half of th2. For model 1 with p = 0.1, q = 0.3 and th2 =
        // 0.3, S is about 6.69 and the factor about 1.67 / 0.93 = 1.80.
        const double S = 1.0 / std::sin(0.5 * th2);
        if (c.model == 1) return (1.0 - p * (S - q * S * S)) / (1.0 - p + p * q);
        return (p + (1.0 - p) * std::exp(-q * S)) / (p + (1.0 - p) * std::exp(-q));
      };
      EXPECT_NEAR(SR, model(c.p, c.q), 1e-6) << c.model << " " << th2;
      // The float parameters are widened to double before the step is added, so a step as small as
      // 1e-5 is not lost to rounding.
      const double e = 1e-5;
      const double dp = (model(c.p + e, c.q) - model(c.p - e, c.q)) / (2 * e);
      const double dq = (model(c.p, c.q + e) - model(c.p, c.q - e)) / (2 * e);
      EXPECT_NEAR(dSR[0], dp, 1e-4 * std::fabs(dp) + 1e-6) << c.model << " " << th2;
      EXPECT_NEAR(dSR[1], dq, 1e-4 * std::fabs(dq) + 1e-6) << c.model << " " << th2;
    }
  }
}
