// Density of one atom image of a model map: electron count by quadrature, the Laplacian and
// gradient kinds against central differences, the form-factor tables against the numpy
// transform of tools/ref/density_formfactor_numpy.py, images by operators, and agreement
// with the evaluator of the critical-point search.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contour/topology/chdgetrhoanddrho.h"
#include "contour/density/condensity.h"
#include "crystal/maths/gauleg.h"
#include "contour/multipole_model.h"
#include "platform/blocks/konst.h"

using namespace vorn;
using namespace mptest;

namespace {

// Monoclinic cell, operators 1 and a two-fold axis along b; one atom of five levels.
void model(bool cubic, int seed = 5) {
  resetall();
  setcell(5.0, 6.0, 7.0, 90.0, 100.0, 90.0);
  setoperators({{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0.5f, 0}}, 2);
  cm4.NAtAll = cm4.NAtInd = 1;
  atomy.NAtFormula = 1;
  atomy.AtTypeName(1, 1) = "C";
  atomy.FFBasic(1, 1, 1) = 6.f;
  atomy.FFCore(1, 1, 1) = 2.f;
  cm4.AtType(1) = 1;
  cm4.AtPart(1) = cm4.AtPhase(1) = 1;
  cm4.MultOrder(1) = 6;
  cm4.Kappa(1) = 1.08f;
  cm4.KappaP(1) = 0.93f;
  cm4.A0(1) = 2.f;
  cm4.Phason(1) = 4.f;
  if (cubic)
    setcubictables(1, 4.f, 4.f * 1.08f);
  else
    setslatertables(1, 10.f, 0, 3.2f, 2);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-0.3f, 0.3f);
  for (int k = 1; k <= 64; ++k) cm4.MultPop(k, 1) = k <= 25 ? u(gen) : 0.f;
  for (int l = 1; l <= 8; ++l) {
    atomy.ZSlater(l, 1, 1) = 3.0f + 0.2f * l;
    atomy.NSlater(l, 1, 1) = l <= 3 ? 2 : l - 1;
  }
  const float th = 0.8f, ax[3] = {0.48f, -0.6f, 0.64f};
  const float c = std::cos(th), s = std::sin(th);
  float q[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q[i * 3 + j] = (1 - c) * ax[i] * ax[j] + (i == j ? c : 0.f);
  q[1] -= s * ax[2]; q[2] += s * ax[1]; q[3] += s * ax[2];
  q[5] -= s * ax[0]; q[6] -= s * ax[1]; q[7] += s * ax[0];
  setframe(1, q);
  pdf.NItems = 1;
  pdf.ItemAtom(1) = 1;
  pdf.ItemSymm(1) = 1;
  pdf.ItemWeight(1) = 1.f;
  pdf.ItemOrder(1) = 1;
  for (int i = 1; i <= 3; ++i) pdf.ItemX(i, 1) = cm4.AtX(i, 1) = 0.f;
  pdf.AtomCutoff = 7.f;
}

float point(const float* d, float* out = nullptr) {
  int ierr = 0;
  float v[3] = {};
  for (int i = 1; i <= 3; ++i) scr.ScrPoint(i) = d[i - 1];
  condensity(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0, 1, v, ierr);
  if (out)
    for (int i = 0; i < 3; ++i) out[i] = v[i];
  return v[0];
}

float at(const float* d, int kind, float* out = nullptr, int item = 1) {
  zaklc.DensityKind = kind;
  int ierr = 0;
  float v[3] = {};
  condensity(0.f, item, 0, v, ierr);
  for (int i = 1; i <= 3; ++i) scr.ScrPoint(i) = d[i - 1];
  condensity(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), item, 1, v, ierr);
  EXPECT_EQ(ierr, 0);
  if (out)
    for (int i = 0; i < 3; ++i) out[i] = v[i];
  return v[0];
}

// Integral over space on spherical shells: trapezoid in r, Gauss-Legendre in cos(theta),
// uniform in phi.
double integral(int kind, bool absolute = false) {
  float x[16], w[16];
  gauleg(-1.f, 1.f, x, w, 16);
  zaklc.DensityKind = kind;
  int ierr = 0;
  float v0[3];
  condensity(0.f, 1, 0, v0, ierr);
  double s = 0.;
  const float dr = 0.01f;
  for (int ir = 1; ir <= 790; ++ir) {
    const float r = ir * dr;
    for (int it = 0; it < 16; ++it)
      for (int ip = 0; ip < 32; ++ip) {
        const double ct = x[it], st = std::sqrt(1. - ct * ct), ph = ip * 2. * kPi / 32.;
        const float d[3] = {float(r * st * std::cos(ph)), float(r * st * std::sin(ph)), float(r * ct)};
        const double v = point(d);
        s += (absolute ? std::fabs(v) : v) * r * r * dr * w[it] * (2. * kPi / 32.);
      }
  }
  return s;
}

// Gradient and Laplacian of kind k by central differences, Richardson-extrapolated from the
// steps h and h/2.
void differences(const float* p, int k, float h, double* grad, double& lap) {
  lap = 0.;
  const double f0 = at(p, k);
  for (int i = 0; i < 3; ++i) {
    double d1[2], d2[2];
    for (int m = 0; m < 2; ++m) {
      const float hm = m == 0 ? h : h / 2;
      float a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
      a[i] += hm;
      b[i] -= hm;
      const double fa = point(a), fb = point(b);
      d1[m] = (fa - fb) / (2. * hm);
      d2[m] = (fa - 2. * f0 + fb) / (double(hm) * hm);
    }
    grad[i] = (4. * d1[1] - d1[0]) / 3.;
    lap += (4. * d2[1] - d2[0]) / 3.;
  }
}

// Minus the divergence of the gradient (kind 6) by central differences, Richardson-
// extrapolated from the steps h and h/2: better conditioned in single precision than second
// differences of the density.
double minusdivergence(const float* p, float h) {
  zaklc.DensityKind = 6;
  int ierr = 0;
  float v0[3];
  condensity(0.f, 1, 0, v0, ierr);
  double div = 0.;
  for (int i = 0; i < 3; ++i) {
    double d[2];
    for (int m = 0; m < 2; ++m) {
      const float hm = m == 0 ? h : h / 2;
      float a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]}, ga[3], gb[3];
      a[i] += hm;
      b[i] -= hm;
      point(a, ga);
      point(b, gb);
      d[m] = (double(ga[i]) - gb[i]) / (2. * hm);
    }
    div += (4. * d[1] - d[0]) / 3.;
  }
  return -div;
}

}  // namespace

TEST(ConDensity, ElectronCountsByQuadrature) {
  model(false);
  cm4.MultPop(1, 1) = 0.f;  // no deformation monopole: the l >= 1 terms carry no charge
  EXPECT_NEAR(integral(0), 6.0, 2e-3);
  cm4.A0(1) = cm4.Phason(1) = 0.f;
  EXPECT_NEAR(integral(0), 0.0, 1e-4);
  EXPECT_GT(integral(0, true), 0.1);
}

TEST(ConDensity, LaplacianAndGradientKindsAreDerivativesOfTheDensity) {
  // cubic tables: the interpolation reproduces them with their derivatives exactly
  model(true);
  const float pts[4][3] = {{0.3f, 0.f, 0.1f}, {-0.5f, 0.7f, 0.2f}, {1.1f, -0.4f, 0.9f}, {0.2f, 1.5f, -1.1f}};
  for (const auto& p : pts) {
    double grad[3], lap = 0.;
    differences(p, 0, 0.1f * std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), grad, lap);
    float g[3];
    at(p, 6, g);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(g[i], grad[i], 1e-3 * (std::fabs(grad[i]) + 0.05)) << p[0] << " " << i;
    const double mlap = minusdivergence(p, 0.02f);
    EXPECT_NEAR(at(p, 3), mlap, 1e-3 * (std::fabs(mlap) + 0.05)) << p[0];
    EXPECT_NEAR(mlap, -lap, 2e-2 * (std::fabs(lap) + 1.)) << p[0];  // second differences, coarse
    // kind 5 carries the same gradient
    float g5[3];
    at(p, 5, g5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g5[i], g[i]);
  }
}

TEST(ConDensity, FormFactorSourceTablesAndDerivatives) {
  std::ifstream in(std::string(VORN_TEST_DATA) + "/contour/density_ff.txt");
  ASSERT_TRUE(in);
  std::string l;
  std::getline(in, l);
  std::getline(in, l);
  std::vector<float> ff;
  {
    std::istringstream s(l);
    for (float v; s >> v;) ff.push_back(v);
  }
  ASSERT_EQ(ff.size(), 40u);
  model(true);
  for (int k = 1; k <= 40; ++k) atomy.FFVal(k, 1, 1) = ff[k - 1];
  atomy.PopVal(1, 1, 1) = -1.f;  // the valence shell from the form factor
  for (int i = 1; i <= 28; ++i) atomy.PopCore(i, 1, 1) = 0.f;  // no core populations
  consetlocdensity();
  double big[3] = {};
  std::vector<double> ref;
  for (double a, b, c; in >> a >> b >> c;) {
    ref.insert(ref.end(), {a, b, c});
    big[0] = std::max(big[0], std::fabs(a));
    big[1] = std::max(big[1], std::fabs(b));
    big[2] = std::max(big[2], std::fabs(c));
  }
  ASSERT_EQ(ref.size(), 720u);
  for (int i = 1; i <= 240; ++i) {
    EXPECT_NEAR(atomy.RhoValTab(i, 1, 1), ref[3 * (i - 1)], 1e-5 * big[0]) << i;
    EXPECT_NEAR(atomy.RhoValDerTab(i, 1, 1, 1), ref[3 * (i - 1) + 1], 1e-5 * big[1]) << i;
    EXPECT_NEAR(atomy.RhoValDerTab(i, 2, 1, 1), ref[3 * (i - 1) + 2], 1e-5 * big[2]) << i;
    EXPECT_EQ(atomy.RhoCoreTab(i, 1, 1), 0.f);
  }
  // The Laplacian and gradient kinds of this source against differences of the value.
  cm4.A0(1) = 0.f;
  for (int k = 1; k <= 64; ++k) cm4.MultPop(k, 1) = 0.f;
  const float pts[3][3] = {{0.3f, 0.1f, 0.f}, {0.5f, -0.6f, 0.4f}, {1.2f, 0.5f, -0.9f}};
  for (const auto& p : pts) {
    double grad[3], lap = 0.;
    differences(p, 1, 0.1f, grad, lap);
    float g[3];
    at(p, 6, g);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(g[i], grad[i], 1e-3 * (std::fabs(grad[i]) + 0.05)) << p[0] << " " << i;
    EXPECT_NEAR(at(p, 4), -lap, 1e-3 * (std::fabs(lap) + 0.5)) << p[0];
  }
}

TEST(ConDensity, ImagesByOperators) {
  model(false);
  pdf.NItems = 2;
  pdf.ItemAtom(2) = 1;
  pdf.ItemWeight(2) = 1.f;
  const float d[3] = {0.4f, -0.3f, 0.55f};
  const float rd[3] = {-0.4f, -0.3f, -0.55f};  // the two-fold along b in Cartesian space
  const float md[3] = {-0.4f, 0.3f, -0.55f};
  for (int kind : {0, 2, 3}) {
    const float v = at(d, kind);
    pdf.ItemSymm(2) = 2;
    EXPECT_NEAR(at(rd, kind, nullptr, 2), v, 1e-5f * std::fabs(v) + 1e-6f) << kind;
    pdf.ItemSymm(2) = -1;
    EXPECT_NEAR(at(md, kind, nullptr, 2), v, 1e-5f * std::fabs(v) + 1e-6f) << kind;
  }
  // the odd levels matter: the inverted point of the same image differs
  EXPECT_GT(std::fabs(at(md, 0) - at(d, 0)), 1e-3f);
}

TEST(ConDensity, AgreesWithTheCriticalPointEvaluator) {
  model(true, 9);
  const float pts[4][3] = {{0.3f, 0.f, 0.1f}, {-0.5f, 0.7f, 0.2f}, {1.1f, -0.4f, 0.9f}, {0.2f, 1.5f, -1.1f}};
  for (int isym : {1, 2, -2}) {
    pdf.ItemSymm(1) = isym;
    float pop[64] = {};
    chdrotatepop(1, isym, pop);
    for (const auto& p : pts) {
      float ref[10] = {};
      multipoledensity(p, 1, pop, 1.f, 2, ref, 7.f);
      const float lap = ref[4] + ref[5] + ref[6];
      EXPECT_NEAR(at(p, 0), ref[0], 1e-5f * std::fabs(ref[0]) + 1e-6f) << isym;
      EXPECT_NEAR(at(p, 3), -lap, 1e-5f * std::fabs(lap) + 1e-5f) << isym;
      float g[3];
      at(p, 6, g);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], ref[1 + i], 1e-5f * std::fabs(ref[1 + i]) + 1e-5f) << isym;
    }
  }
}
