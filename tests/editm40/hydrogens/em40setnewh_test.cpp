// Hydrogens on a tetrahedral centre: one with one neighbour (a hydroxyl) placed at the
// tetrahedral angle and the distance of the command, turned about the bond as it stood; two
// with two neighbours (a methylene).
#include <gtest/gtest.h>

#include <cmath>

#include "crystal/model/phaseswitch.h"
#include "editm40/hydrogens/em40setnewh.h"
#include "editm40/em40scratch.h"
#include "refine/commands/refrestraints.h"

using namespace vorn;

namespace {

double cart(const float* a, const float* b, double* d) {
  double s = 0;
  for (int l = 0; l < 3; ++l) d[l] = b[l] - a[l];
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += d[i - 1] * metrics.MetricDir(i, j, 1, 1) * d[j - 1];
  return std::sqrt(s);
}

double dotg(const double* u, const double* v) {
  double s = 0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += u[i - 1] * metrics.MetricDir(i, j, 1, 1) * v[j - 1];
  return s;
}

double dotc(const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

}  // namespace

TEST(SingleTetrahedralHydrogen, TetrahedralAngleAndTheTorsionItHad) {
  // Start positions of H1: off the bond by different amounts and sides.
  const float starts[][3] = {{0.55f, 0.60f, 0.50f}, {0.52f, 0.45f, 0.58f}, {0.40f, 0.50f, 0.44f}};
  for (const auto& h0 : starts) {
    em40test::resetmodel();
    resetkeepc();
    em40test::cell("6 7 8 90 100 90");
    em40test::operators({{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    const char* names[3] = {"C1", "O1", "H1"};
    const float x[3][3] = {{0.30f, 0.48f, 0.47f}, {0.50f, 0.50f, 0.50f}, {h0[0], h0[1], h0[2]}};
    for (int i = 1; i <= 3; ++i) {
      em40test::addatom(i, names[i - 1], 1, 0, 0, {});
      for (int l = 1; l <= 3; ++l) cm4.AtX(l, i) = x[i - 1][l - 1];
    }
    cm4.NAtIndPart(1) = 3;
    savephase();
    keepc.NKeep = 1;
    keepc.KeepType(1) = 11;
    keepc.KeepNNeigh(1) = 1;
    keepc.KeepNH(1) = 1;
    keepc.KeepAtName(1, 1) = tofield("O1", 80);
    keepc.KeepAtName(2, 1) = tofield("C1", 80);
    keepc.KeepAtName(8, 1) = tofield("H1", 80);
    keepc.KeepAt(8, 1) = 3;
    keepc.KeepDist(1) = 0.82f;
    em40setnewh(1);
    const float* o = &cm4.AtX(1, 2);
    const float* c = &cm4.AtX(1, 1);
    const float* h = &cm4.AtX(1, 3);
    double oh[3], oc[3], oh0[3];
    EXPECT_NEAR(cart(o, h, oh), 0.82, 1e-4);
    const double loc = cart(o, c, oc);
    const double angle = std::acos(dotg(oh, oc) / (0.82 * loc)) * 180 / M_PI;
    EXPECT_NEAR(angle, 109.4712, 0.01);
    // The parts normal to the bond point the same way.
    cart(o, h0, oh0);
    double n1[3], n0[3];
    for (int l = 0; l < 3; ++l) {
      n1[l] = oh[l] - dotg(oh, oc) / (loc * loc) * oc[l];
      n0[l] = oh0[l] - dotg(oh0, oc) / (loc * loc) * oc[l];
    }
    EXPECT_NEAR(dotg(n1, n0) / std::sqrt(dotg(n1, n1) * dotg(n0, n0)), 1.0, 1e-5);
  }
}

// Two hydrogens on a carbon with two neighbours: equal angles to each neighbour, the H-C-H
// angle following X-C-Y as smtbx places a secondary CH2 (tools/ref/ch2_angle_smtbx.py), in a
// monoclinic cell.
TEST(MethyleneHydrogens, AngleFollowsTheNeighboursAngle) {
  const struct {
    double xcy, hch, hcx;
  } cases[] = {{90.0, 110.9017, 113.6413},     {100.0, 109.5128, 111.7726}, {109.4711, 108.2356, 109.7793},
               {112.0901, 107.8938, 109.1912}, {119.9999, 106.9025, 107.3227}, {139.9999, 104.7745, 102.0487}};
  em40test::resetmodel();
  em40test::cell("6 7 8 90 100 90");
  auto fractional = [](const double* v, float* x) {
    for (int r = 1; r <= 3; ++r) {
      double s = 0.5;
      for (int l = 1; l <= 3; ++l) s += metrics.OrthoMatInv(r, l, 1, 1) * v[l - 1];
      x[r - 1] = static_cast<float>(s);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xcy);
    const double t = c.xcy * M_PI / 180, zero[3] = {0, 0, 0};
    const double vx[3] = {1.2, 0.7, -0.4};
    // Y at the angle from X in a plane holding the b axis.
    const double lx = std::sqrt(dotc(vx, vx)), e1[3] = {vx[0] / lx, vx[1] / lx, vx[2] / lx};
    double e2[3] = {0, 1, 0};
    const double p = dotc(e1, e2);
    for (int l = 0; l < 3; ++l) e2[l] -= p * e1[l];
    const double l2 = std::sqrt(dotc(e2, e2));
    double vy[3];
    for (int l = 0; l < 3; ++l) vy[l] = 1.42 * (std::cos(t) * e1[l] + std::sin(t) * e2[l] / l2);
    float x0[3], xn[6], xh[6];
    fractional(zero, x0);
    fractional(vx, xn);
    fractional(vy, xn + 3);
    ASSERT_TRUE(em40tetraadd2h(x0, xn, xh, 0.97f, 1));
    double h1[3], h2[3], cx[3];
    EXPECT_NEAR(cart(x0, xh, h1), 0.97, 1e-4);
    EXPECT_NEAR(cart(x0, xh + 3, h2), 0.97, 1e-4);
    const double lcx = cart(x0, xn, cx);
    auto deg = [](double c) { return std::acos(c) * 180 / M_PI; };
    EXPECT_NEAR(deg(dotg(h1, h2) / (0.97 * 0.97)), c.hch, 0.01);
    EXPECT_NEAR(deg(dotg(h1, cx) / (0.97 * lcx)), c.hcx, 0.01);
    EXPECT_NEAR(deg(dotg(h2, cx) / (0.97 * lcx)), c.hcx, 0.01);
  }
}
