// Picture transformation, axis permutation, point conversion and map interpolation, against
// hand formulas and an analytic P2(1)/c field.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "contour/contour.h"
#include "contour/sections/extmap.h"
#include "contour/maps/settr.h"
#include "contour/sections/trpor.h"
#include "platform/blocks/konst.h"
#include "platform/maths/matinv.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "crystal/model/symm.h"
#include "platform/blocks/worksp.h"

using namespace vorn;

namespace {

class SectionGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    resetcontour();
    resetmetrics();
    resetmodul();
    resetsymm();
    resetworksp();
    worksp.XMinAcWin = worksp.YMinAcWin = 0.f;
    worksp.XLenAcWin = worksp.YLenAcWin = 200.f;
    worksp.XCenAcWin = worksp.YCenAcWin = 100.f;
    const float cell[6] = {7.5f, 9.25f, 11.f, 84.f, 110.f, 97.5f};
    for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = cell[i - 1];
    for (int i = 1; i <= 2; ++i) mapy.XMax(i) = 1.f;
  }
  void superspace(int ndim) {
    modul.NDim = ndim;
    const float q[2][3] = {{0.31f, 0.f, 0.27f}, {0.f, 0.45f, -0.12f}};
    for (int k = 1; k <= ndim - 3; ++k)
      for (int i = 1; i <= 3; ++i) modul.QVec(i, k, 1, 1) = q[k - 1][i - 1];
    mapy.AxisLength(1) = 2.f;
    mapy.AxisLength(2) = 1.5f;
  }
  void axes(int i, int j) {
    mapy.AxisOrder(1) = i;
    mapy.AxisOrder(2) = j;
    mapy.Axes12Real = i <= 3 && j <= 3 ? 1 : 0;
  }
  // The plotting matrix columns 1 and 2 (first two rows) and the inverse's check.
  void expectcolumns(double a11, double a21, double a12, double a22) {
    const auto& m = worksp.PlotMatrix;
    EXPECT_NEAR(m(1, 1), a11, 1e-6 * std::max(1.0, std::abs(a11)));
    EXPECT_NEAR(m(2, 1), a21, 1e-6 * std::max(1.0, std::abs(a21)));
    EXPECT_NEAR(m(1, 2), a12, 1e-6 * std::max(1.0, std::abs(a12)));
    EXPECT_NEAR(m(2, 2), a22, 1e-6 * std::max(1.0, std::abs(a22)));
    EXPECT_EQ(m(3, 1), 0.f);
    EXPECT_EQ(m(3, 2), 0.f);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        double s = 0;
        for (int k = 1; k <= 3; ++k) s += obrez.PlotMatrixInv(i, k) * m(k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5);
      }
  }
};

TEST_F(SectionGeometry, PlotMatrixOfAxisCases) {
  const double a = 7.5, b = 9.25, c = 11.0, alpha = 84.0, beta = 110.0, gamma = 97.5;
  // Three dimensions, axes (x, z): lengths a and c at the angle beta.
  axes(1, 3);
  settr();
  expectcolumns(a, 0, c * std::cos(beta * kToRad), c * std::sin(beta * kToRad));
  EXPECT_EQ(worksp.PlotMatrix(3, 3), 1.f);
  // Axes (y, z) and (y, x): alpha and gamma.
  axes(2, 3);
  settr();
  expectcolumns(b, 0, c * std::cos(alpha * kToRad), c * std::sin(alpha * kToRad));
  axes(2, 1);
  settr();
  expectcolumns(b, 0, a * std::cos(gamma * kToRad), a * std::sin(gamma * kToRad));

  superspace(4);
  const double q1 = 0.31, q3 = 0.27, l4 = 2.0;
  // (x1, x4): the internal axis stands vertical, the real one leans from it.
  {
    axes(1, 4);
    settr();
    const double la = std::sqrt(a * a + l4 * l4 * q1 * q1), lb = l4;
    const double cg = -q1 * l4 * l4 / (la * lb), sg = std::sqrt(1 - cg * cg);
    expectcolumns(la * sg, la * cg, 0, lb);
    mapy.FlipVertical = 1;
    settr();
    expectcolumns(la * sg, -la * cg, 0, -lb);
    mapy.FlipVertical = 0;
  }
  // (x4, x2): q has no b component, so the axes are at right angles.
  {
    axes(4, 2);
    settr();
    expectcolumns(l4, 0, 0, b);
  }
  // (x4, x3): cos gamma = -q(3) L4^2 / (a b).
  {
    axes(4, 3);
    settr();
    const double la = l4, lb = std::sqrt(c * c + l4 * l4 * q3 * q3);
    const double cg = -q3 * l4 * l4 / (la * lb), sg = std::sqrt(1 - cg * cg);
    expectcolumns(la * sg, la * cg, 0, lb);
  }
  // (x1, x3) of a superspace map: the real axes gain the q components.
  {
    axes(1, 3);
    settr();
    const double la = std::sqrt(a * a + l4 * l4 * q1 * q1), lb = std::sqrt(c * c + l4 * l4 * q3 * q3);
    const double g = a * c * std::cos(beta * kToRad) + l4 * l4 * q1 * q3;
    const double cg = g / (la * lb), sg = std::sqrt(1 - cg * cg);
    expectcolumns(la, 0, lb * cg, lb * sg);
  }
  // (x4, x5): a square of unit axes.
  superspace(5);
  axes(4, 5);
  settr();
  expectcolumns(1, 0, 0, 1);
}

TEST_F(SectionGeometry, PermutationAndConversion) {
  mapy.AxisOrder(1) = 2;
  mapy.AxisOrder(2) = 3;
  mapy.AxisOrder(3) = 1;
  mapy.MapType = 4;
  symm.ICentro = 2;
  trpor();
  const float x[3] = {0.125f, 0.5f, 0.75f};
  float m[3], back[3];
  prevod(0, x, m);
  EXPECT_EQ(m[0], 0.5f);
  EXPECT_EQ(m[1], 0.75f);
  EXPECT_EQ(m[2], 0.125f);
  prevod(1, m, back);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back[i], x[i]);
  EXPECT_EQ(obrez.NSign, 2);
  // A Patterson section tries the inverted point whatever the group.
  mapy.MapType = 1;
  trpor();
  EXPECT_EQ(obrez.NSign, 1);
  zaklc.MapKind = 2;
  trpor();
  EXPECT_EQ(obrez.NSign, 2);

  // A general section: section coordinates from the local origin and back.
  zaklc.GenSect = 1;
  const float s2c[9] = {0.1f, 0.f, 0.02f, 0.f, 0.125f, 0.f, -0.03f, 0.f, 0.2f};
  float inv[9];
  float det;
  matinv(s2c, inv, det, 3);
  for (int k = 0; k < 9; ++k) {
    obrez.SecToCryst.data()[k] = s2c[k];
    obrez.SecToCrystInv.data()[k] = inv[k];
  }
  obrez.SecOrigin(1) = 0.25f;
  obrez.SecOrigin(2) = -0.5f;
  obrez.SecOrigin(3) = 0.f;
  mapy.XMinCalc(1) = -1.f;
  mapy.XMinCalc(2) = -2.f;
  mapy.XMinCalc(3) = 0.f;
  const float local[3] = {0.5f, 1.5f, 0.f};
  prevod(1, local, m);
  // r = SecToCryst (p - XMinCalc) + origin, by hand.
  EXPECT_NEAR(m[0], 0.1f * 1.5f - 0.03f * 0.f + 0.25f, 1e-6);
  EXPECT_NEAR(m[1], 0.125f * 3.5f - 0.5f, 1e-6);
  EXPECT_NEAR(m[2], 0.02f * 1.5f, 1e-6);
  prevod(0, m, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], local[i], 1e-5);
}

TEST_F(SectionGeometry, SectionInterpolation) {
  mapy.Nx(1) = 5;
  mapy.Nx(2) = 4;
  mapy.XMin(1) = -0.5f;
  mapy.XMin(2) = 0.f;
  mapy.Dx(1) = 0.25f;
  mapy.Dx(2) = 0.5f;
  std::vector<float> s(20);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) s[i - 1 + 5 * (j - 1)] = 3.f * i - 2.f * j + 0.5f * i * j;
  auto x = [](int i) { return -0.5f + 0.25f * (i - 1); };
  auto y = [](int j) { return 0.5f * (j - 1); };
  // Grid points exactly.
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(extmap(x(i), y(j), s.data()), s[i - 1 + 5 * (j - 1)]);
  // Inside a cell the bilinear field itself.
  const float fi = 2.25f, fj = 3.5f;
  EXPECT_NEAR(extmap(x(1) + 0.25f * (fi - 1), y(1) + 0.5f * (fj - 1), s.data()),
              3 * fi - 2 * fj + 0.5 * fi * fj, 1e-5);
  // On the last column and row the edge values hold.
  EXPECT_EQ(extmap(x(5), y(2), s.data()), s[4 + 5]);
  EXPECT_EQ(extmap(x(3), y(4), s.data()), s[2 + 15]);
  EXPECT_EQ(extmap(x(5) + 0.1f, y(4) + 0.2f, s.data()), s[19]);
}

// The P2(1)/c field: a sum over the operators of waves, invariant under the group.
struct Waves {
  struct Op {
    double r[9], t[3];
  };
  std::vector<Op> ops;
  struct Term {
    double h[3], a, phase;
  };
  std::vector<Term> terms{{{1, 0, 0}, 1.0, 0.3}, {{0, 1, 1}, 0.7, 1.1}, {{1, 2, -1}, 0.4, -0.5}, {{0, 0, 2}, 0.3, 0.2}};
  double value(const double* p) const {
    double f = 0;
    for (const Op& o : ops)
      for (const Term& w : terms) {
        double arg = 0;
        for (int i = 0; i < 3; ++i) {
          double y = o.t[i];
          for (int j = 0; j < 3; ++j) y += o.r[3 * i + j] * p[j];
          arg += w.h[i] * y;
        }
        f += w.a * std::cos(2 * kPi * arg + w.phase);
      }
    return f;
  }
  // Bound of the second derivative along axis i.
  double curvature(int i) const {
    double m = 0;
    for (const Op& o : ops)
      for (const Term& w : terms) {
        double hi = 0;
        for (int k = 0; k < 3; ++k) hi += w.h[k] * o.r[3 * k + i];
        m += w.a * std::pow(2 * kPi * hi, 2);
      }
    return m;
  }
};

Waves p21c() {
  Waves w;
  std::ifstream f(std::string(VORN_TEST_DATA) + "/contour/p21c_ops.txt");
  for (std::string line; std::getline(f, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    Waves::Op o;
    for (double& v : o.r) s >> v;
    for (double& v : o.t) s >> v;
    w.ops.push_back(o);
  }
  return w;
}

class MapEquivalents : public SectionGeometry {
 protected:
  // The block x 0..1 and z 0..1 periodic, y 0..ytop not; operators stored as given, or
  // only those of proper rotations with the inversion implied.
  void block(const Waves& w, int ny, bool implied) {
    const int n = 24;
    mapy.MapType = 4;
    zaklc.MapKind = 1;
    symm.ICentro = implied ? 1 : 2;
    symm.NSymm = implied ? static_cast<int>(w.ops.size()) / 2 : static_cast<int>(w.ops.size());
    symm.NLattVec = 1;
    for (int s = 1; s <= symm.NSymm; ++s) {
      const auto& o = w.ops[s - 1];
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) symm.SymmRot((j - 1) * 3 + i, s, 1, 1) = static_cast<float>(o.r[3 * (i - 1) + j - 1]);
        symm.SymmTrans(i, s, 1, 1) = static_cast<float>(o.t[i - 1]);
      }
    }
    const int nx[3] = {n, ny, n};
    for (int i = 1; i <= 3; ++i) {
      mapy.Nx(i) = nx[i - 1];
      mapy.Dx(i) = 1.f / n;
      mapy.XMin(i) = 0.f;
      mapy.XMax(i) = (nx[i - 1] - 1) * mapy.Dx(i);
      mapy.PeriodStep(i) = i == 2 ? 0.f : mapy.Dx(i);
      h[i - 1] = 1.0 / n;
    }
    mapy.NPointsSection = nx[0] * nx[1];
    mapy.NSecBuffered = nx[2];
    mape.NSecHeld = nx[2];
    mape.FirstSecHeld = 1;
    mape.LastSecHeld = nx[2];
    conwork.Held.assign(static_cast<std::size_t>(mapy.NPointsSection) * nx[2], 0.f);
    for (int k = 0; k < nx[2]; ++k)
      for (int j = 0; j < nx[1]; ++j)
        for (int i = 0; i < nx[0]; ++i) {
          const double p[3] = {i * h[0], j * h[1], k * h[2]};
          conwork.Held[i + nx[0] * (j + nx[1] * k)] = static_cast<float>(w.value(p));
        }
    conwork.Section.assign(10, 0.f);
    trpor();
  }
  double h[3] = {};
};

TEST_F(MapEquivalents, AnalyticFieldThroughTheEquivalents) {
  const Waves w = p21c();
  ASSERT_EQ(w.ops.size(), 4u);
  double bound = 0;
  for (int i = 0; i < 3; ++i) bound += 0.125 * std::pow(1.0 / 24, 2) * w.curvature(i);
  std::mt19937 rng(8101);
  std::uniform_real_distribution<double> u(-1.0, 2.0);
  for (bool implied : {false, true}) {
    SCOPED_TRACE(implied);
    block(w, 13, implied);  // y from 0 to 1/2
    for (int n = 0; n < 200; ++n) {
      const float p[3] = {float(u(rng)), float(u(rng)), float(u(rng))};
      const double pd[3] = {p[0], p[1], p[2]};
      int found = 0;
      exmap(p, 3, found, nullptr);
      ASSERT_EQ(found, 1) << p[0] << " " << p[1] << " " << p[2];
      EXPECT_NEAR(conwork.Section[2], w.value(pd), bound + 1e-5);
    }
  }
}

TEST_F(MapEquivalents, NoValueBeyondANonPeriodicEdge) {
  Waves w = p21c();
  w.ops.resize(2);  // P2(1): y and y + 1/2 only
  block(w, 7, false);  // y from 0 to 1/4
  const float outside[3] = {0.3f, 0.3f, 0.6f}, inside[3] = {1.3f, 1.6f, -0.4f};
  int found = 0;
  conwork.Section[0] = 42.f;
  exmap(outside, 1, found, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(conwork.Section[0], 42.f);
  // y + 1/2 + whole cells reach the block.
  exmap(inside, 1, found, nullptr);
  EXPECT_EQ(found, 1);
}

TEST_F(MapEquivalents, BlockHeldInPartsGivesValuesOnlyInside) {
  const Waves w = p21c();
  block(w, 13, false);
  // Pretend only sections 5..9 are held: the block's data start at section 5.
  mape.NSecHeld = 5;
  mape.FirstSecHeld = 5;
  mape.LastSecHeld = 9;
  std::vector<float> part(conwork.Held.begin() + 4 * mapy.NPointsSection,
                          conwork.Held.begin() + 9 * mapy.NPointsSection);
  conwork.Held = part;
  const float in[3] = {0.2f, 0.1f, 6.5f / 24}, out[3] = {0.2f, 0.1f, 9.5f / 24};
  const double ind[3] = {in[0], in[1], in[2]};
  int found = 0;
  exmap(in, 1, found, nullptr);
  EXPECT_EQ(found, 1);
  double bound = 0;
  for (int i = 0; i < 3; ++i) bound += 0.125 * std::pow(1.0 / 24, 2) * w.curvature(i);
  EXPECT_NEAR(conwork.Section[0], w.value(ind), bound);
  found = 0;
  exmap(out, 1, found, nullptr);
  EXPECT_EQ(found, 0);
}

}  // namespace
