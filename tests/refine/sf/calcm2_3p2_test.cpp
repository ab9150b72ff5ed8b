// Numerical integration over two internal coordinates: a harmonic atom and an atom with a
// two-dimensional crenel in (3+2)-dimensional superspace against the independent midpoint
// integrals of tools/ref/modsf_3p2_numpy.py, for both grids; the crenel's centre and width
// derivatives (its edge points) against central differences, on both grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "modsf_model.h"
#include "platform/blocks/konst.h"

using namespace vorn;

namespace {

const double QV[2][3] = {{0.31, 0., 0.17}, {0., 0.27, 0.11}};
const int KW[3][2] = {{1, 0}, {0, 1}, {1, 1}};  // wave k = k1 q1 + k2 q2

// The atoms of the reference script: C1 harmonic (occupation wave 1, positional waves 1..3,
// ADP wave 2), C2 a crenel of centres 0.3, 0.6 and widths 0.5, 0.4 (occupation waves 2, 3)
// with harmonic occupation wave 1 and positional wave 3.
const double Beta[2][6] = {{0.006, 0.005, 0.004, 0.0005, -0.0004, 0.0003},
                           {0.008, 0.007, 0.006, -0.0006, 0.0005, 0.0004}};
const double X[2][3] = {{0.12, 0.23, 0.34}, {0.41, 0.07, 0.66}};

void install(int method, int grid) {
  modsf::resetmodel(5, 1);
  for (int v = 0; v < 2; ++v)
    for (int m = 1; m <= 3; ++m) modul.QVec(m, v + 1, 1, 1) = float(QV[v][m - 1]);
  for (int k = 1; k <= 3; ++k)
    for (int j = 1; j <= 2; ++j) waves.KWave(j, k, 1) = KW[k - 1][j - 1];
  modeltest::AtomSpec c1{"C1"}, c2{"C2"};
  const int nw1[7] = {1, 3, 2, 0, 0, 0, 0}, nw2[7] = {3, 3, 0, 0, 0, 0, 0};
  std::copy(nw1, nw1 + 7, c1.nw);
  std::copy(nw2, nw2 + 7, c2.nw);
  c2.crenel = 1;
  for (const auto& spec : {c1, c2}) {
    const int i = modeltest::addatom(spec);
    cm4.Ai(i) = 1.f;
    cm4.AtPart(i) = 1;
    for (int k = 1; k <= 3; ++k) cm4.AtX(k, i) = float(X[i - 1][k - 1]);
    for (int k = 1; k <= 6; ++k) cm4.Beta(k, i) = float(Beta[i - 1][k - 1]);
  }
  cm4.A0(1) = 0.9f;
  cm4.OccSin(1, 1) = 0.05f;
  cm4.OccCos(1, 1) = -0.03f;
  const float pos1[3][6] = {{0.02f, -0.01f, 0.008f, 0.01f, 0.015f, -0.006f},
                            {-0.006f, 0.012f, 0.004f, 0.005f, -0.008f, 0.01f},
                            {0.004f, 0.003f, -0.007f, -0.002f, 0.006f, 0.003f}};
  for (int k = 1; k <= 3; ++k)
    for (int m = 1; m <= 3; ++m) {
      cm4.PosSin(m, k, 1) = pos1[k - 1][m - 1];
      cm4.PosCos(m, k, 1) = pos1[k - 1][m + 2];
    }
  const float adp[12] = {0.0011f, -0.0008f, 0.0006f, 0.0002f, -0.0001f, 0.0003f,
                         -0.0007f, 0.0009f, 0.0004f, -0.0002f, 0.0001f, 0.0002f};
  for (int c = 1; c <= 6; ++c) {
    cm4.AdpSin(c, 2, 1) = adp[c - 1];
    cm4.AdpCos(c, 2, 1) = adp[c + 5];
  }
  cm4.A0(2) = 1.f;
  cm4.OccSin(1, 2) = 0.04f;
  cm4.OccCos(1, 2) = 0.02f;
  cm4.OccSin(2, 2) = 0.3f;
  cm4.OccCos(2, 2) = 0.5f;
  cm4.OccSin(3, 2) = 0.6f;
  cm4.OccCos(3, 2) = 0.4f;
  const float pos2[6] = {0.015f, 0.009f, -0.012f, -0.007f, 0.011f, 0.004f};
  for (int m = 1; m <= 3; ++m) {
    cm4.PosSin(m, 3, 2) = pos2[m - 1];
    cm4.PosCos(m, 3, 2) = pos2[m + 2];
  }
  cm4.NAtCalc = cm4.NAtAll;
  modsf::setgrid(method, grid);
  savephase();
}

struct Result {
  double a = 0., b = 0.;
  std::vector<float> dA, dB;
};

// The integral of atom i for the reflection h k l m1 m2 (the operator inputs as the
// structure factor forms them), with the derivatives unless closing.
Result integral(int i, const double* r, bool closing) {
  Result res;
  res.dA.assign(64, 0.f);
  res.dB.assign(64, 0.f);
  calcm2derivs(res.dA.data(), res.dB.data());
  klicer.LastCycle = closing ? 1 : 0;
  Calcc cc;
  cc.NBasic = 10;
  cc.Independent = true;
  calcm2(cc, i, 1, 0);
  double S[3], phase = 0.;
  for (int n = 0; n < 3; ++n) {
    S[n] = r[n] + r[3] * QV[0][n] + r[4] * QV[1][n];
    phase += kTwoPi * r[n] * X[i - 1][n];
    cc.ScatVec[n] = float(kTwoPi * S[n]);
  }
  const double c[6] = {S[0] * S[0], S[1] * S[1], S[2] * S[2], 2 * S[0] * S[1], 2 * S[0] * S[2], 2 * S[1] * S[2]};
  double e = 0.;
  for (int k = 0; k < 6; ++k) {
    cc.Coef[5 + k] = float(c[k]);
    e -= Beta[i - 1][k] * c[k];
  }
  cc.THarm = float(std::exp(e));
  cc.Phase = float(phase);
  cc.MSat[0] = int(r[3]);
  cc.MSat[1] = int(r[4]);
  calcm2(cc, i, 1, 1);
  res.a = cc.AOp;
  res.b = cc.BOp;
  calcm2derivs(nullptr, nullptr);
  return res;
}

// The crenel's centres and widths of atom 2 (occupation waves 2 and 3), the places of their
// derivatives, and the reflections they are tried on.
struct Param {
  const char* what;
  int place;
  float& (*value)();
};
const Param params[] = {
    {"centre 1", 14, []() -> float& { return cm4.OccSin(2, 2); }},
    {"width 1", 15, []() -> float& { return cm4.OccCos(2, 2); }},
    {"centre 2", 16, []() -> float& { return cm4.OccSin(3, 2); }},
    {"width 2", 17, []() -> float& { return cm4.OccCos(3, 2); }},
};
const double CrenelRefl[][5] = {{1, 1, 1, 1, -1}, {2, -1, 0, -2, 1}, {0, 2, -1, 0, 2}, {1, -2, 1, 0, 0}};
constexpr float step = 2e-3f;

// The central difference of A and B of reflection r over the parameter, which is left as it was.
void numerical(const Param& p, const double* r, double& na, double& nb) {
  float& v = p.value();
  const float v0 = v;
  v = v0 + step;
  modsf::tables();
  const Result up = integral(2, r, true);
  v = v0 - step;
  modsf::tables();
  const Result down = integral(2, r, true);
  v = v0;
  na = (up.a - down.a) / (2. * step);
  nb = (up.b - down.b) / (2. * step);
}

}  // namespace

// Method 2 corrects the ends of the first coordinate only; the second takes the trapezoidal
// rule, whose error on the crenel's interval falls with the square of the spacing: grid 96.
TEST(Calcm2TwoCoordinates, AgreesWithTheIndependentIntegral) {
  const auto sets = modsf::references("modsf_3p2_numpy.txt");
  struct Case {
    int method, grid;
  } cases[] = {{1, 16}, {2, 96}};
  for (const Case& c : cases)
    for (int i = 1; i <= 2; ++i) {
      const auto& set = sets.at(i == 1 ? "C1" : "C2");
      ASSERT_EQ(set.refl.size(), 125u);
      install(c.method, c.grid);
      modsf::tables();
      ASSERT_EQ(units.ErrFlag, 0);
      double fmax = 0.;
      for (const auto& r : set.refl) fmax = std::max(fmax, std::hypot(r[5], r[6]));
      for (const auto& r : set.refl) {
        const Result f = integral(i, r.data(), true);
        ASSERT_EQ(units.ErrFlag, 0);
        EXPECT_LT(std::max(std::fabs(f.a - r[5]), std::fabs(f.b - r[6])), 1e-4 * fmax)
            << "method " << c.method << " atom " << i << ": " << r[0] << " " << r[1] << " " << r[2] << " " << r[3]
            << " " << r[4];
      }
    }
}

// The crenel's centres and widths (occupation waves 2 and 3: places 14..17 after the ten
// basic ones) take their derivatives from the edge points only: Gauss-Legendre grid.
TEST(Calcm2TwoCoordinates, CrenelEdgesGiveTheCentreAndWidthDerivatives) {
  {
    install(1, 24);
    for (const auto& r : CrenelRefl) {
      modsf::tables();
      const Result f = integral(2, r, false);
      const double fabs0 = std::hypot(f.a, f.b);
      for (const Param& p : params) {
        double na = 0., nb = 0.;
        numerical(p, r, na, nb);
        const double floor = 4e-7 * fabs0 / step;
        const std::string where = std::string(p.what) + ", " + std::to_string(int(r[3])) + " " + std::to_string(int(r[4]));
        EXPECT_NEAR(f.dA[p.place], na, 2e-3 * std::fabs(na) + floor) << where;
        EXPECT_NEAR(f.dB[p.place], nb, 2e-3 * std::fabs(nb) + floor) << where;
      }
    }
  }
}

// Method 2: the edge rows of the second coordinate are integrated along the first with its
// end corrections, as the regular rows are. The first coordinate's centre and width then
// agree closely; the second's differ by the trapezoidal rule of the integral along the second
// coordinate itself, which falls with the square of the spacing.
TEST(Calcm2TwoCoordinates, EndCorrectedCrenelDerivativesOfMethod2) {
  // Grid 48, 96; by parameter: |analytic - numerical| over the numerical derivative (at least
  // a tenth of |F|, where the float sums of a weak reflection make the differences noisy).
  double worst[2][4] = {};
  const int grids[2] = {48, 96};
  for (int g = 0; g < 2; ++g) {
    install(2, grids[g]);
    for (const auto& r : CrenelRefl) {
      modsf::tables();
      const Result f = integral(2, r, false);
      ASSERT_EQ(units.ErrFlag, 0);
      const double fabs0 = std::hypot(f.a, f.b);
      for (int n = 0; n < 4; ++n) {
        const Param& p = params[n];
        double na = 0., nb = 0.;
        numerical(p, r, na, nb);
        const double err =
            std::hypot(f.dA[p.place] - na, f.dB[p.place] - nb) / std::max(std::hypot(na, nb), 0.1 * fabs0);
        worst[g][n] = std::max(worst[g][n], err);
      }
    }
  }
  for (int g = 0; g < 2; ++g)
    for (int n = 0; n < 2; ++n) EXPECT_LT(worst[g][n], 5e-4) << grids[g] << " " << params[n].what;
  // Second order: three- to fourfold less from 48 to 96 (rows without their end corrections
  // gave twofold, and errors of the size of the derivative itself).
  for (int n = 2; n < 4; ++n) {
    EXPECT_LT(worst[1][n], 1e-3) << params[n].what;
    EXPECT_GT(worst[0][n], 2.5 * worst[1][n]) << params[n].what;
  }
}

