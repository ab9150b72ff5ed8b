// Powder peak set-up and profile functions: area and width, the pseudo-Voigt mixing and the
// axial-divergence integral against independent references, and every derivative against
// central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/scattering/reflindices.h"
#include "crystal/metrics/setmet.h"
#include "files/reflfiles/pwdc.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "platform/blocks/units.h"
#include "refine/powder/prfl.h"
#include "refine/powder/pwdr.h"
#include "refine/refine.h"
#include "refine/powder/setproffun.h"
#include "refine/sf/sfcalc.h"

using namespace vorn;

namespace {

constexpr double Lambda = 1.5406;

// A phase with the cell and, with q given, one modulation vector.
void phase(const double* cell, const double* q = nullptr) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  resetpwdc();
  resetpwdr();
  resetklicer();
  resetrefl();
  if (q) {
    modul.NDim = modul.NDimMax = 4;
    modul.NDimI = 1;
    for (int i = 1; i <= 3; ++i) modul.QVec(i, 1, 1, 1) = float(q[i - 1]);
  }
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = float(cell[i - 1]);
  setmet(0);
}

// The peak of reflection ih set up from the current cell; returns its Bragg angle.
float setup(const int* ih, bool deriv) {
  setmet(0);
  float h[3], s = 0.f;
  fromindsinthl(ih, h, s, refl.sinthlq, 1, 0);
  const float theta = float(std::asin(Lambda * std::sqrt(double(refl.sinthlq))));
  klicer.WithDeriv = deriv ? 1 : 0;
  const int m[3] = {ih[3], ih[4], ih[5]};
  setproffun(h, m, theta);
  return theta;
}

// Integral of prfl over all dx: dx = x0 + c tan(u) takes the Lorentzian tails onto a finite
// interval, where the midpoint rule converges.
double area(double x0, double c, int n = 200000) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double u = -0.5 * kPi + kPi * (i + 0.5) / n;
    const double t = std::tan(u);
    sum += prfl(float(x0 + c * t)) * c * (1.0 + t * t) * kPi / n;
  }
  return sum;
}

struct Shape {
  const char* name;
  int proffun, asymm, nasym;
  float asym[6];
};

const Shape Shapes[] = {
    {"Gauss", 1, 0, 0, {}},
    {"Lorentz", 2, 0, 0, {}},
    {"pseudo-Voigt", 3, 0, 0, {}},
    {"Gauss Simpson", 1, 1, 1, {200.f}},
    {"Lorentz Simpson", 2, 1, 1, {-150.f}},
    {"pseudo-Voigt Simpson", 3, 1, 1, {200.f}},
    {"Gauss Berar-Baldinozzi", 1, 2, 6, {0.1f, -0.05f, 0.03f, 0.02f, 0.4f, -0.3f}},
    {"Lorentz Berar-Baldinozzi", 2, 2, 4, {0.1f, -0.05f, 0.03f, 0.02f}},
    {"pseudo-Voigt Berar-Baldinozzi", 3, 2, 6, {0.1f, -0.05f, 0.03f, 0.02f, 0.4f, -0.3f}},
    {"Gauss divergence", 1, 3, 2, {0.02f, 0.02f}},
    {"Lorentz divergence", 2, 3, 2, {0.03f, 0.01f}},
    {"pseudo-Voigt divergence", 3, 3, 2, {0.03f, 0.01f}},
};

// Profile shape, asymmetry and the shift and width parameters of phase 1; X and W are the
// terms that can turn a width sum negative.
void profileparameters(int proffun, int asymm, int nasym, const float* asym, float X = 4.f, float W = 60.f) {
  pwdc.ProfFun = proffun;
  pwdc.Asymm = asymm;
  pwdc.NAsymPar = nasym;
  for (int i = 1; i <= nasym; ++i) pwdc.AsymPar(i, 1) = asym[i - 1];
  const float shift[3] = {3.f, -2.f, 1.5f}, gauss[4] = {20.f, -5.f, W, 2.f}, lorentz[4] = {X, 1.f, 3.f, 0.5f};
  for (int i = 1; i <= 3; ++i) pwdc.ShiftPar(i) = shift[i - 1];
  for (int i = 1; i <= 4; ++i) pwdc.GaussPar(i, 1) = gauss[i - 1];
  for (int i = 1; i <= 4; ++i) pwdc.LorentzPar(i, 1) = lorentz[i - 1];
  pwdc.DirBroad(3, 1) = 1.f;
}

void shape(const Shape& s) { profileparameters(s.proffun, s.asymm, s.nasym, s.asym); }

const double Cell[6] = {5.43, 6.1, 7.2, 90.0, 101.5, 90.0};
const int Ih[6] = {2, 1, 3, 0, 0, 0};

}  // namespace

TEST(PowderProfile, AreaIsOneAndWidthIsGamma) {
  for (const Shape& s : Shapes) {
    phase(Cell);
    shape(s);
    setup(Ih, false);
    const double gamma = pwdr.Gamma;
    ASSERT_GT(gamma, 0.0) << s.name;
    EXPECT_NEAR(area(-pwdr.Shift, gamma), 1.0, 1e-5) << s.name;
    if (s.asymm != 0) continue;
    // Half maximum on either side of the centre, by bisection.
    const double top = prfl(-pwdr.Shift);
    double halfwidth[2];
    for (int side = 0; side < 2; ++side) {
      double lo = 0.0, hi = 3.0 * gamma;
      for (int it = 0; it < 60; ++it) {
        const double mid = 0.5 * (lo + hi);
        const double x = side == 0 ? mid : -mid;
        (prfl(float(x - pwdr.Shift)) > 0.5 * top ? lo : hi) = mid;
      }
      halfwidth[side] = lo;
    }
    EXPECT_NEAR(halfwidth[0] + halfwidth[1], gamma, 1e-4 * gamma) << s.name;
  }
}

TEST(PowderProfile, PseudoVoigtMixingAgreesWithThompsonCoxHastings) {
  std::ifstream in(VORN_TEST_DATA "/ref/powder_profile.txt");
  ASSERT_TRUE(in.good());
  std::string line, word;
  int n = 0;
  while (std::getline(in, line) && line.rfind("tch", 0) != 0) {
  }
  std::istringstream(line) >> word >> n;
  ASSERT_EQ(n, 30);
  for (int i = 0; i < n; ++i) {
    std::getline(in, line);
    std::istringstream r(line);
    double theta, W, X, gg, gl, gamma, eta;
    r >> theta >> W >> X >> gg >> gl >> gamma >> eta;
    phase(Cell);
    pwdc.ProfFun = 3;
    pwdc.GaussPar(3, 1) = float(W);
    pwdc.LorentzPar(1, 1) = float(X);
    refl.sinthlq = 0.1f;
    const float h[3] = {1.f, 0.f, 0.f};
    const int m[3] = {};
    setproffun(h, m, float(theta));
    EXPECT_NEAR(pwdr.GammaL, gl, 1e-6 * gl) << i;
    EXPECT_NEAR(2.35482 * pwdr.SigmaG, gg, 2e-6 * gg) << i;
    EXPECT_NEAR(pwdr.Gamma, gamma, 1e-6 * gamma) << i;
    EXPECT_NEAR(pwdr.Eta, eta, 1e-6) << i;
    EXPECT_NEAR(pwdr.Sigma2, gamma * gamma / (8.0 * std::log(2.0)), 2e-6 * pwdr.Sigma2) << i;
  }
}

TEST(PowderProfile, AxialDivergenceAgreesWithBruteForceConvolution) {
  std::ifstream in(VORN_TEST_DATA "/ref/powder_profile.txt");
  ASSERT_TRUE(in.good());
  std::string line, word;
  while (std::getline(in, line) && line.rfind("fcj", 0) != 0) {
  }
  int ncases = 0, npts = 0;
  std::istringstream(line) >> word >> ncases >> npts;
  ASSERT_EQ(ncases, 6);
  for (int c = 0; c < ncases; ++c) {
    std::getline(in, line);
    std::istringstream r(line);
    double deg, sl, hl, gamma, eta;
    r >> deg >> sl >> hl >> gamma >> eta;
    phase(Cell);
    pwdc.ProfFun = 3;
    pwdc.Asymm = 3;
    pwdc.NAsymPar = 2;
    pwdc.AsymPar(1, 1) = float(sl);
    pwdc.AsymPar(2, 1) = float(hl);
    const double tth = deg * kPi / 180.0;
    pwdr.Th2 = float(tth);
    pwdr.Cos2Th = float(std::cos(tth));
    pwdr.Cos2ThQ = pwdr.Cos2Th * pwdr.Cos2Th;
    pwdr.Gamma = float(gamma);
    pwdr.Sigma2 = float(gamma * gamma / (8.0 * std::log(2.0)));
    pwdr.SigmaG = std::sqrt(pwdr.Sigma2);
    pwdr.Eta = float(eta);
    pwdr.Shift = 0.f;
    std::vector<double> xs(npts), ps(npts);
    double top = 0.0;
    for (int i = 0; i < npts; ++i) {
      std::getline(in, line);
      std::istringstream(line) >> xs[i] >> ps[i];
      top = std::fmax(top, ps[i]);
    }
    double worst = 0.0, at = 0.0;
    for (int i = 0; i < npts; ++i) {
      const double e = std::fabs(prfl(float(xs[i])) - ps[i]);
      if (e > worst) worst = e, at = xs[i];
    }
    EXPECT_LT(worst, 1e-3 * top) << deg << " " << sl << " " << hl << " worst at x " << at << " of peak " << top;
  }
}

namespace {

// The parameter families of the derivative tables and the profile derivative they go with.
enum Kind { Position, Gaussian, Lorentzian, Mixed, Simpson, Factor };

struct Param {
  const char* name;
  Kind kind;
  int number;                    // powder parameter number (phase 1); Factor: asymmetry index
  std::function<float&()> value; // the quantity the central difference moves
  bool cell = false;             // the cell or q: the metrics follow the change
  double rel = 1e-2, floor = 1e-3;  // step: rel |value|, at least floor
};

std::vector<Param> parameters(bool modulated) {
  std::vector<Param> p;
  const char* shift[3] = {"zero", "sycos", "sysin"};
  for (int i = 1; i <= 3; ++i) p.push_back({shift[i - 1], Position, i, [i]() -> float& { return pwdc.ShiftPar(i); }});
  const char* gauss[4] = {"U", "V", "W", "P"};
  for (int i = 1; i <= 4; ++i)
    p.push_back({gauss[i - 1], Gaussian, 56 + i, [i]() -> float& { return pwdc.GaussPar(i, 1); }});
  const char* lor[4] = {"X", "Xe", "Y", "Ye"};
  for (int i = 1; i <= 4; ++i)
    p.push_back({lor[i - 1], Lorentzian, 60 + i, [i]() -> float& { return pwdc.LorentzPar(i, 1); }});
  p.push_back({"Dzeta", Mixed, 65, []() -> float& { return pwdc.LorentzPar(5, 1); }});
  for (int i = 1; i <= 15; ++i)
    p.push_back({"strain", Mixed, 65 + i, [i]() -> float& { return pwdc.StrainPar(i, 1); }});
  const char* cell[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int i = 1; i <= 6; ++i)
    p.push_back({cell[i - 1], Position, 41 + i, [i]() -> float& { return metrics.CellDir(i, 1, 1); }, true, 1e-4, 1e-5});
  if (modulated)
    for (int k = 1; k <= 3; ++k)
      p.push_back({"q", Position, 47 + k, [k]() -> float& { return modul.QVec(k, 1, 1, 1); }, true, 1e-4, 1e-5});
  return p;
}

struct DerivCase {
  const char* name;
  int proffun, strain, asymm, nasym;
  float asym[6];
  float X;        // negative: the Lorentzian sum changes sign
  float W;        // negative: so does the Gaussian one
  bool modulated;
  int ih[3];
  float strainsign = 1.f;  // -1: the strain sum S is negative
};

const DerivCase DerivCases[] = {
    {"pV axial Simpson", 3, 0, 1, 1, {120.f}, 4.f, 60.f, true, {2, 1, 3}},
    {"pV tensor Berar-Baldinozzi", 3, 2, 2, 6, {0.1f, -0.05f, 0.03f, 0.02f, 0.4f, -0.3f}, 4.f, 60.f, false, {2, 1, 3}},
    {"pV axial divergence 50", 3, 0, 3, 2, {0.03f, 0.01f}, 4.f, 60.f, false, {2, 1, 3}},
    {"pV axial divergence 160", 3, 0, 3, 2, {0.01f, 0.03f}, 4.f, 60.f, false, {4, 2, 6}},
    {"pV tensor divergence equal", 3, 2, 3, 2, {0.02f, 0.02f}, 4.f, 60.f, false, {2, 1, 3}},
    {"Lorentz negative L", 2, 0, 0, 0, {}, -30.f, 60.f, false, {2, 1, 3}},
    {"pV negative L", 3, 0, 0, 0, {}, -30.f, 60.f, false, {2, 1, 3}},
    {"Gauss tensor negative G", 1, 2, 1, 1, {-90.f}, 4.f, -200.f, false, {2, 1, 3}},
    {"Lorentz tensor", 2, 2, 0, 0, {}, 4.f, 60.f, false, {2, 1, 3}},
    {"pV tensor negative S", 3, 2, 0, 0, {}, 4.f, 60.f, false, {2, 1, 3}, -1.f},
};

void derivcase(const DerivCase& c, const double* cell) {
  const double q[3] = {0.31, 0.0, 0.12};
  phase(cell, c.modulated ? q : nullptr);
  profileparameters(c.proffun, c.asymm, c.nasym, c.asym, c.X, c.W);
  pwdc.Strain = c.strain;
  pwdc.LorentzPar(5, 1) = 0.35f;
  // Strain terms of the size of the other width terms.
  const float strain[15] = {2.f, -1.f,  0.5f, 3.f,  0.7f, 1.f,  -0.4f, 0.6f,
                            0.2f, 0.9f, 2.5f, 0.3f, 1.2f, -0.2f, 1.8f};
  for (int i = 1; i <= 15; ++i) pwdc.StrainPar(i, 1) = c.strainsign * strain[i - 1];
  pwdc.DirBroad(1, 1) = 0.3f;
  pwdc.DirBroad(3, 1) = 1.f;
  pwdr.Component = 1;
  pwdr.Slot = 7;
}

// Profile at a fixed point 2theta for the current parameters: the peak is set up again from
// the (possibly changed) cell.
double profile(const int* ih, float point) {
  const float theta = setup(ih, true);
  return prfl(point - 2.f * theta);
}

// The Bragg angle of ih from the current cell and q in double precision, independently of
// the metrics; the peak set up before is left as it is.
double braggangle(const int* ih) {
  const double d2r = kPi / 180.0;
  const float* c = &metrics.CellDir(1, 1, 1);
  const double a = c[0], b = c[1], cc = c[2];
  const double ca = std::cos(c[3] * d2r), cb = std::cos(c[4] * d2r), cg = std::cos(c[5] * d2r);
  const double g[3][3] = {{a * a, a * b * cg, a * cc * cb}, {a * b * cg, b * b, b * cc * ca},
                          {a * cc * cb, b * cc * ca, cc * cc}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  double h[3];
  for (int i = 0; i < 3; ++i) h[i] = ih[i] + (modul.NDimI > 0 ? ih[3] * double(modul.QVec(i + 1, 1, 1, 1)) : 0.0);
  double q = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      q += 0.25 * h[i] * h[j] * (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
    }
  return std::asin(Lambda * std::sqrt(q));
}

// Fourth-order central difference of g with respect to v, each step as stored.
double numeric(const std::function<double()>& g, float& v, double h) {
  const float v0 = v;
  double f[4], x[4];
  const double steps[4] = {-2, -1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    v = float(v0 + steps[i] * h);
    x[i] = v;
    f[i] = g();
  }
  v = v0;
  const double d1 = (f[2] - f[1]) / (x[2] - x[1]), d2 = (f[3] - f[0]) / (x[3] - x[0]);
  return (4.0 * d1 - d2) / 3.0;
}

}  // namespace

TEST(PowderProfile, DerivativesAgreeWithCentralDifferences) {
  const double cell[6] = {5.43, 6.1, 7.2, 84.0, 101.5, 95.0};
  for (const DerivCase& c : DerivCases) {
    const int ih[6] = {c.ih[0], c.ih[1], c.ih[2], c.modulated ? 1 : 0, 0, 0};
    derivcase(c, cell);
    const float theta = setup(ih, true);
    const float gamma = pwdr.Gamma;
    ASSERT_GT(gamma, 0.f) << c.name;
    // Two points on the flanks, away from the zeros of the width derivatives (about Gamma/2
    // from the centre).
    for (const float offset : {-0.25f, 1.3f}) {
      const float point = 2.f * theta - pwdr.Shift + offset * gamma - 0.3f * std::fabs(pwdr.Delta);
      auto ana = [&](const Param& p) -> double {
        const int n = p.number;
        switch (p.kind) {
          case Position: return pwdr.DPDx * pwdr.DerPos(n, 1, 7);
          case Gaussian: return pwdr.DPDSigma2 * pwdr.DerPos(n, 1, 7);
          case Lorentzian: return pwdr.DPDGammaL * pwdr.DerPos(n, 1, 7);
          case Mixed:
            return pwdr.DPDSigma2 * pwdr.DerPos(n, 1, 7) + pwdr.DPDGammaL * pwdr.DerLorentz(n, 1, 7);
          case Simpson: return pwdr.DPDDelta * pwdr.DerPos(n, 1, 7);
          case Factor: return pwdr.AsymFactor(n);
        }
        return 0.0;
      };
      std::vector<Param> params = parameters(c.modulated);
      if (c.asymm == 1) params.push_back({"asym 1", Simpson, 81, []() -> float& { return pwdc.AsymPar(1, 1); }});
      if (c.asymm >= 2)
        for (int i = 1; i <= c.nasym; ++i)
          params.push_back({"asym", Factor, i, [i]() -> float& { return pwdc.AsymPar(i, 1); }, false,
                            c.asymm == 3 ? 1e-3 : 1e-2, c.asymm == 3 ? 1e-6 : 1e-3});
      // The profile argument itself.
      {
        const double p0 = profile(ih, point);
        const double a = pwdr.DPDx;
        float dx = point - 2.f * theta;
        const double h = 1e-2 * gamma;
        const double d = numeric([&]() { return double(prfl(dx)); }, dx, h);
        EXPECT_NEAR(a, d, 1e-3 * std::fabs(d) + 3e-7 * p0 / h) << c.name << " x " << offset;
      }
      for (const Param& p : params) {
        const double p0 = profile(ih, point);
        const double a = ana(p);
        float& v = p.value();
        const double h = std::fmax(p.rel * std::fabs(v), p.floor);
        // The cell and q move the peak: 2theta follows them, the shape stays as set up.
        const std::function<double()> moved = [&]() { return double(prfl(float(point - 2.0 * braggangle(ih)))); };
        const std::function<double()> again = [&]() { return profile(ih, point); };
        const double d = numeric(p.cell ? moved : again, v, h);
        const double noise = 3e-7 * p0 / h;
        EXPECT_NEAR(a, d, 1e-3 * std::fabs(d) + noise) << c.name << " " << p.name << " " << p.number << " " << offset;
      }
    }
  }
}

TEST(PowderProfile, SlotsAndEdgeCases) {
  // Component 0 files nothing, even with derivatives on.
  phase(Cell);
  shape(Shapes[5]);
  pwdr.Component = 0;
  pwdr.Slot = 3;
  setup(Ih, true);
  EXPECT_EQ(pwdr.Th2Slot(1, 3), 0.f);
  for (int n = 1; n <= NPwdPar; ++n) ASSERT_EQ(pwdr.DerPos(n, 1, 3), 0.f) << n;
  // Component 2 files the peak in its own column.
  pwdr.Component = 2;
  setup(Ih, true);
  EXPECT_EQ(pwdr.Th2Slot(2, 3), pwdr.Th2);
  EXPECT_EQ(pwdr.GammaSlot(2, 3), pwdr.Gamma);
  EXPECT_EQ(pwdr.NSimpsonSlot(2, 3), pwdr.NSimpson);
  EXPECT_EQ(pwdr.RangeSlot(1, 2, 3), pwdr.RangeLow);
  EXPECT_EQ(pwdr.Th2Slot(1, 3), 0.f);
  EXPECT_FLOAT_EQ(pwdr.DerPos(1, 2, 3), 0.01f * kPiF / 180.f);
  // The range reaches cutoff widths beyond the centre and the Simpson offset on its side.
  const float centre = pwdr.Th2 - pwdr.Shift;
  EXPECT_NEAR(pwdr.RangeHigh - centre, pwdc.Cutoff * pwdr.Gamma, 1e-6f);
  EXPECT_NEAR(centre - pwdr.RangeLow, pwdc.Cutoff * pwdr.Gamma + pwdr.Delta, 1e-6f);

  // At theta = 45 degrees cot 2theta is 0: no Simpson offset, but still three points.
  phase(Cell);
  shape(Shapes[5]);
  refl.sinthlq = 0.1f;
  const float h[3] = {1.f, 0.f, 0.f};
  const int m[3] = {};
  setproffun(h, m, 0.25f * kPiF + 0.0005f);
  EXPECT_EQ(pwdr.Delta, 0.f);
  EXPECT_EQ(pwdr.NSimpson, 3);

  // A pseudo-Voigt without Gaussian width is a pure Lorentzian.
  phase(Cell);
  shape(Shapes[2]);
  pwdc.GaussPar.fill(0.f);
  refl.sinthlq = 0.1f;
  setproffun(h, m, 0.3f);
  EXPECT_EQ(pwdr.Eta, 1.f);
  EXPECT_EQ(pwdr.Gamma, pwdr.GammaL);
  EXPECT_EQ(pwdr.Sigma2, 0.f);

  // Gauss shape with the tensor model: the whole strain term is Gaussian.
  phase(Cell);
  shape(Shapes[0]);
  pwdc.Strain = 2;
  pwdc.StrainPar(1, 1) = 1000.f;
  pwdr.Component = 1;
  pwdr.Slot = 1;
  setup(Ih, true);
  EXPECT_GT(pwdr.DerPos(66, 1, 1), 0.f);
  for (int n = 66; n <= 80; ++n) EXPECT_EQ(pwdr.DerLorentz(n, 1, 1), 0.f) << n;

  // Without asymmetry prfl is pvoigt at dx + s, derivatives included.
  phase(Cell);
  shape(Shapes[2]);
  setup(Ih, true);
  float f, dx, ds2, dgl;
  pvoigt(0.001f + pwdr.Shift, f, dx, ds2, dgl);
  EXPECT_EQ(prfl(0.001f), f);
  EXPECT_EQ(pwdr.DPDx, dx);
  EXPECT_EQ(pwdr.DPDSigma2, ds2);
  EXPECT_EQ(pwdr.DPDGammaL, dgl);
  // Axial divergence with no slit heights is the symmetric profile.
  pwdc.Asymm = 3;
  pwdc.NAsymPar = 2;
  pwdc.AsymPar(1, 1) = pwdc.AsymPar(2, 1) = 0.f;
  setup(Ih, true);
  for (float d : {-0.003f, 0.f, 0.0015f}) {
    pvoigt(d + pwdr.Shift, f, dx, ds2, dgl);
    EXPECT_NEAR(prfl(d), f, 1e-5f * f) << d;
    EXPECT_NEAR(pwdr.DPDx, dx, 1e-5f * std::fabs(dx)) << d;
  }
  pwdc.Asymm = 0;
  // Lorentz: no sigmaG^2 derivative; Gauss: no GammaL derivative.
  shape(Shapes[1]);
  setup(Ih, true);
  prfl(0.001f);
  EXPECT_EQ(pwdr.DPDSigma2, 0.f);
  EXPECT_NE(pwdr.DPDGammaL, 0.f);
  shape(Shapes[0]);
  setup(Ih, true);
  prfl(0.001f);
  EXPECT_EQ(pwdr.DPDGammaL, 0.f);
  EXPECT_NE(pwdr.DPDSigma2, 0.f);
}
