// One hydrogen on a tetrahedral centre with one neighbour (a hydroxyl): placed at the
// tetrahedral angle and the distance of the command, turned about the bond as it stood.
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
