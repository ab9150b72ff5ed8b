// The independent box of deflim against gemmi's operators, and the region checks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fourier/deflim.h"
#include "fourier/fourcommands.h"
#include "fourier/fourregion.h"
#include "fourier_scratch.h"

using namespace vorn;
using namespace fourtest;

namespace {

struct Group {
  std::string name;
  // With indices from 0, row i of the rotation starts at element 3 * i and its translation is
  // element 9 + i.
  std::vector<std::vector<double>> ops;  // 9 rotation elements by rows, 3 translations
  std::vector<std::vector<double>> centring;
};

std::vector<Group> groups() {
  std::istringstream in(readbytes(datafile("deflim_ops.txt")));
  std::vector<Group> out;
  std::string tag;
  // Each entry opens with a tag that is read and dropped, and the loop ends when no tag is left.
  // The two counts after the name tell how many blocks of 12 and of 3 numbers follow.
  while (in >> tag) {
    Group g;
    int nops = 0, ncen = 0;
    in >> g.name >> nops >> ncen;
    for (int i = 0; i < nops; ++i) {
      std::vector<double> v(12);
      for (double& x : v) in >> x;
      g.ops.push_back(v);
    }
    for (int i = 0; i < ncen; ++i) {
      std::vector<double> v(3);
      for (double& x : v) in >> x;
      g.centring.push_back(v);
    }
    out.push_back(g);
  }
  return out;
}

// The operators of the group as the basic-data reader leaves them, all of them stored.
void load(const Group& g, float a, float b, float c) {
  symm.NSymm = static_cast<int>(g.ops.size());
  // 2 means that no inversion is implied beyond the stored operators. A test that wants the
  // implied one must set ICentro to 1 after this call, which would otherwise overwrite it.
  symm.ICentro = 2;
  symm.NLattVec = static_cast<int>(g.centring.size());
  for (int is = 1; is <= symm.NSymm; ++is) {
    const std::vector<double>& o = g.ops[is - 1];
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        symm.SymmRot3(i, j, is, 1, 1) = static_cast<float>(o[(i - 1) * 3 + j - 1]);
        // The same matrix in its flat form, stored by columns: row 1, column 2 is element 1 of the
        // row-wise list but element 4 here. Both forms have to be filled alike.
        symm.SymmRot(i + (j - 1) * 3, is, 1, 1) = static_cast<float>(o[(i - 1) * 3 + j - 1]);
      }
    for (int i = 1; i <= 3; ++i) symm.SymmTrans(i, is, 1, 1) = static_cast<float>(o[8 + i]);
  }
  for (int v = 1; v <= symm.NLattVec; ++v)
    for (int i = 1; i <= 3; ++i) symm.CentrVec(i, v, 1, 1) = static_cast<float>(g.centring[v - 1][i - 1]);
  metrics.CellDir(1, 1, 1) = a;
  metrics.CellDir(2, 1, 1) = b;
  metrics.CellDir(3, 1, 1) = c;
}

bool inbox(const double* y) {
  for (int i = 0; i < 3; ++i) {
    // The margin takes up the rounding of the single-precision limits, so that a point on a face
    // of the box counts as inside.
    const double lo = mezefou.IndFirst(i + 1, 1) - 1e-6, hi = mezefou.IndLast(i + 1, 1) + 1e-6;
    const double v = y[i] - std::floor(y[i]);
    // A box may reach below 0 or above 1, so the coordinate reduced to 0..1 is also tried one cell
    // up and one cell down. With limits -0.25 and 0.25, y = 0.9 fits as -0.1.
    if (!((v >= lo && v <= hi) || (v + 1 >= lo && v + 1 <= hi) || (v - 1 >= lo && v - 1 <= hi))) return false;
  }
  return true;
}

class DefLim : public FourierTest {};

TEST_F(DefLim, BoxCoversEveryPointOfTheCell) {
  const std::vector<Group> all = groups();
  ASSERT_EQ(all.size(), 8u);
  // The fixed seed gives the same points in each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (const Group& g : all) {
    SCOPED_TRACE(g.name);
    resetall();
    // Groups named with R or with "63" get a = b = 5. The others get three different lengths,
    // which leaves no tie when the axes are compared.
    const bool hexagonal = g.name[0] == 'R' || g.name.find("63") != std::string::npos;
    load(g, 5.f, hexagonal ? 5.f : 6.f, 7.f);
    defaultfourier();
    deflim();
    double volume = 1;
    // The product of the three ranges is the share of the cell that the box takes; 1 would be the
    // whole cell.
    for (int i = 1; i <= 3; ++i) volume *= mezefou.IndLast(i, 1) - mezefou.IndFirst(i, 1);
    // The box is a real reduction for every group but P1-like ones.
    EXPECT_LE(volume, 0.5 + 1e-6);
    for (int p = 0; p < 10000; ++p) {
      const double x[3] = {u(rng), u(rng), u(rng)};
      bool covered = false;
      // A point is covered when at least one of its images, under an operator plus a centring
      // vector, falls into the box. One is enough, so the operators left over are skipped.
      for (const auto& o : g.ops) {
        for (const auto& c : g.centring) {
          double y[3];
          for (int i = 0; i < 3; ++i) y[i] = o[i * 3] * x[0] + o[i * 3 + 1] * x[1] + o[i * 3 + 2] * x[2] + o[9 + i] + c[i];
          if (inbox(y)) covered = true;
        }
        if (covered) break;
      }
      ASSERT_TRUE(covered) << x[0] << " " << x[1] << " " << x[2];
    }
  }
}

TEST_F(DefLim, BoxesAndOrientationsOfSmallGroups) {
  const std::vector<Group> all = groups();
  struct Case {
    int group;             // index in the table
    int icentro;           // 1: only the first operator stored, the inversion implied
    float a, b, c;
    bool patterson;
    // The digits are axis numbers in map order, the section axis last. In the first case b is
    // shortest and halved, so 312 puts the sections across it.
    int orient;
    float last[3];
  } cases[] = {
      // P-1 with the inversion implied: half along the shortest axis.
      {0, 1, 7.f, 5.f, 6.f, false, 312, {1.f, 0.5f, 1.f}},
      {0, 2, 5.f, 6.f, 7.f, false, 231, {0.5f, 1.f, 1.f}},
      // P21, b unique and shortest.
      {1, 2, 6.f, 5.f, 7.f, false, 312, {1.f, 0.5f, 1.f}},
      // P21 as a Patterson: translations gone, the inversion added.
      {1, 2, 6.f, 5.f, 7.f, true, 312, {1.f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(all[c.group].name + " case " + std::to_string(c.orient));
    resetall();
    Group g = all[c.group];
    // g is a copy, so cutting its list to one operator leaves the table whole for the cases that
    // follow.
    if (c.icentro == 1) g.ops.resize(1);
    load(g, c.a, c.b, c.c);
    symm.ICentro = c.icentro;
    klicef.PattersonRun = c.patterson;
    defaultfourier();
    deflim();
    EXPECT_EQ(mezefou.IndOrient(1), c.orient);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_FLOAT_EQ(mezefou.IndFirst(i, 1), 0.f);
      EXPECT_FLOAT_EQ(mezefou.IndLast(i, 1), c.last[i - 1]);
    }
  }
}

TEST_F(DefLim, SuperspaceOrientationsEndInTheInternalAxes) {
  const std::vector<Group> all = groups();
  for (int ndim : {4, 5, 6}) {
    resetall();
    load(all[0], 5.f, 6.f, 7.f);
    modul.NDim = ndim;
    defaultfourier();
    deflim();
    // Indexed by the dimension, so entries 0 to 3 are fillers. The 231 that this cell gets in
    // three dimensions is followed by the internal axes in rising order: 2314, 23145, 231456.
    static const int expected[] = {0, 0, 0, 0, 2314, 23145, 231456};
    EXPECT_EQ(mezefou.IndOrient(1), expected[ndim]);
    for (int a = 4; a <= ndim; ++a) {
      EXPECT_EQ(mezefou.IndFirst(a, 1), 0.f);
      EXPECT_EQ(mezefou.IndLast(a, 1), 1.f);
    }
  }
}

// The region of a P-1 structure of 5 x 6 x 7 A with the given keywords.
class Region : public FourierTest {
 protected:
  // Sets up the defaults and the independent box first. The tests put their own orientation, step
  // and limits on top, after this call and before fourregion.
  void prepare(int ndim) {
    const std::vector<Group> all = groups();
    load(all[0], 5.f, 6.f, 7.f);
    modul.NDim = ndim;
    modul.NDimI = ndim - 3;
    resetcmdfour();
    defaultfourier();
    deflim();
  }
};

TEST_F(Region, ErrorsAndAcceptedRegions) {
  struct Case {
    int ndim;
    // The digits must name each axis once: 1123 repeats axis 1 and lacks 4, while 2143 is a full
    // permutation.
    int orient;
    float step;           // A
    float lim[3][3];      // limits of axes 1..3 (first < -330: not given)
    int err;
    const char* message;  // expected in the output, or empty
    // Points along the first two map axes, 0 for not checked. Both ends count: 0 to 0.6 in steps
    // of 0.1 is 7 points, 0 to 0.4 is 5 and 0 to 0.9 is 10. The 7x7 section is refused with its
    // counts already set, and 5x10 passes.
    int points1, points2;
  } cases[] = {
      {4, 1123, 0.25f, {{-333, 0, 0}, {-333, 0, 0}, {-333, 0, 0}}, 1, "wrong orientation   1123", 0, 0},
      {4, 2143, 0.25f, {{-333, 0, 0}, {-333, 0, 0}, {-333, 0, 0}}, 0, "", 0, 0},
      {3, 321, 0.25f, {{-333, 0, 0}, {-333, 0, 0}, {-333, 0, 0}}, 0, "", 0, 0},
      {3, 312, 0.25f, {{-333, 0, 0}, {-333, 0, 0}, {-333, 0, 0}}, 0, "", 0, 0},
      {3, 123, 0.25f, {{0, 0.6f, 0.1f}, {0, 0.6f, 0.1f}, {0, 1, 0.1f}}, 1, "2d sections would contain only 7x7 points.", 7, 7},
      {3, 123, 0.25f, {{0, 0.4f, 0.1f}, {0, 0.9f, 0.1f}, {0, 1, 0.1f}}, 0, "", 5, 10},
      {3, 123, 0.25f, {{0.5f, 0.1f, 0.1f}, {0, 1, 0.1f}, {0, 1, 0.1f}}, 1, "Incorrect limits for x : 0.5 0.1 0.1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orient) + " " + (c.message[0] ? c.message : "accepted"));
    resetall();
    prepare(c.ndim);
    setfourint(FourOrient, c.orient);
    setfourreal(FourStep, c.step);
    for (int i = 1; i <= 3; ++i) {
      limits.LimFirst(i) = c.lim[i - 1][0];
      limits.LimLast(i) = c.lim[i - 1][1];
      limits.LimStep(i) = c.lim[i - 1][2];
    }
    messages();
    fourregion();
    const std::string out = messages();
    EXPECT_EQ(units.ErrFlag, c.err) << out;
    if (c.message[0]) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    if (c.points1 > 0) {
      EXPECT_EQ(limits.MapPoints(1), c.points1);
      EXPECT_EQ(limits.MapPoints(2), c.points2);
    }
    if (c.err == 0) {
      EXPECT_EQ(limits.SectionPoints, limits.MapPoints(1) * limits.MapPoints(2));
      // Digit k of the orientation is the axis of map direction k, so 2143 must give 2, 1, 4, 3.
      for (int k = 1; k <= c.ndim; ++k) EXPECT_EQ(limits.MapAxis(k), std::to_string(c.orient)[k - 1] - '0');
    }
  }
}

TEST_F(Region, DefaultBoxGetsItsBorderAndFittedSteps) {
  prepare(3);
  setfourreal(FourStep, 0.25f);
  fourregion();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // P-1, 5 x 6 x 7 A: x runs 0..0.5 in 10 steps of 0.05, with one more step each side.
  EXPECT_EQ(limits.MapOrient, 231);
  // The last digit of 231 is 1, so the sections are stacked along x.
  EXPECT_EQ(limits.MapAxis(3), 1);
  EXPECT_NEAR(limits.MapFirst(3), -0.05f, 1e-6);
  EXPECT_NEAR(limits.MapLast(3), 0.55f, 1e-6);
  EXPECT_EQ(limits.MapPoints(3), 13);
  // y: 24 steps of 1/24 over the cell, 27 points with the border.
  EXPECT_EQ(limits.MapPoints(1), 27);
  // y is 6 A long and 6 / 0.25 = 24, so the wanted step fits without a change. The 25 points from
  // 0 to 1 and two of border make the 27.
  EXPECT_NEAR(limits.MapStep(1), 1.f / 24, 1e-6);
  EXPECT_EQ(limits.SectionCount, 13);
}

TEST_F(Region, CentralPointWithAZeroScopeIsOnePoint) {
  prepare(3);
  setfourreal(FourStep, 0.25f);
  points.CenterLabel = tofield("[neco]", 80);
  points.CenterXYZ(1) = 0.5f;
  points.CenterXYZ(2) = 0.25f;
  points.CenterXYZ(3) = 0.1f;
  // The scopes are full widths in A, half of each going to either side of the centre.
  points.CenterScope(1) = 2.f;
  points.CenterScope(2) = 3.f;
  points.CenterScope(3) = 0.f;
  setfourint(FourOrient, 123);
  fourregion();
  ASSERT_EQ(units.ErrFlag, 0) << messages();
  // nint(0.5 * 2 / 0.25) = 4 steps of 0.05 each side of x; no border.
  EXPECT_EQ(limits.MapPoints(1), 9);
  EXPECT_NEAR(limits.MapFirst(1), 0.3f, 1e-6);
  // 0.5 * 3 / 0.25 = 6 steps each side of y and the centre itself make 13 points. Along z the zero
  // scope gives no steps, which leaves the centre alone.
  EXPECT_EQ(limits.MapPoints(2), 13);
  EXPECT_EQ(limits.MapPoints(3), 1);
  EXPECT_NEAR(limits.MapFirst(3), 0.1f, 1e-6);
  EXPECT_EQ(fourint(FourAddbord), 0);
}

}  // namespace
