// Niggli reduction against cctbx's niggli_cell() of cells of every crystal system given in
// random bases, the metric rule of the returned transformation, and the modulation vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "datred/cell/redukce.h"
#include "platform/blocks/konst.h"
#include "platform/maths/arrays.h"
#include "crystal/model/modul.h"

using namespace vorn;

namespace {

struct RefCell {
  char kind;
  double in[6], out[6];
};

std::vector<RefCell> readref() {
  std::ifstream f(VORN_TEST_DATA "/ref/niggli_cctbx.txt");
  std::vector<RefCell> v;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    RefCell r;
    std::string bar;
    s >> r.kind;
    for (double& x : r.in) s >> x;
    s >> bar;
    for (double& x : r.out) s >> x;
    v.push_back(r);
  }
  return v;
}

// Metric tensor of a cell, by columns.
void metric(const double* c, double* g) {
  const double ca = std::cos(c[3] * kToRad), cb = std::cos(c[4] * kToRad), cg = std::cos(c[5] * kToRad);
  g[0] = c[0] * c[0];
  g[4] = c[1] * c[1];
  g[8] = c[2] * c[2];
  g[1] = g[3] = c[0] * c[1] * cg;
  g[2] = g[6] = c[0] * c[2] * cb;
  g[5] = g[7] = c[1] * c[2] * ca;
}

class Redukce : public ::testing::Test {
 protected:
  void SetUp() override { setdim(3); }
  void TearDown() override { setdim(3); }
  static void setdim(int n) {
    modul.NDim = n;
    modul.NDimQ = n * n;
    modul.NDimI = n - 3;
  }
};

TEST_F(Redukce, MatchesNiggliCellsAndMetricRule) {
  const auto ref = readref();
  ASSERT_GE(ref.size(), 500u);
  int checked = 0;
  for (const auto& r : ref) {
    if (r.kind != 'C') continue;
    float cell[6], t[9];
    for (int i = 0; i < 6; i++) cell[i] = static_cast<float>(r.in[i]);
    unitmat(t, 3);
    redukce(cell, t);
    SCOPED_TRACE(testing::Message() << "cell " << r.in[0] << " " << r.in[1] << " " << r.in[2] << " " << r.in[3]
                                    << " " << r.in[4] << " " << r.in[5]);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(cell[i], r.out[i], 1e-4);
    for (int i = 3; i < 6; i++) EXPECT_NEAR(cell[i], r.out[i], 1e-3);
    // T is integral and unimodular, and T^T G T of the input is the metric of the output.
    double g[9], gout[9], tt[9];
    metric(r.in, g);
    metric(r.out, gout);
    for (int i = 0; i < 9; i++) {
      tt[i] = t[i];
      EXPECT_EQ(tt[i], std::round(tt[i]));
    }
    const double det = tt[0] * (tt[4] * tt[8] - tt[7] * tt[5]) - tt[3] * (tt[1] * tt[8] - tt[7] * tt[2]) +
                       tt[6] * (tt[1] * tt[5] - tt[4] * tt[2]);
    EXPECT_EQ(std::fabs(det), 1.);
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) {
        double v = 0.;
        for (int k = 0; k < 3; k++)
          for (int l = 0; l < 3; l++) v += tt[k + 3 * i] * g[k + 3 * l] * tt[l + 3 * j];
        EXPECT_NEAR(v, gout[i + 3 * j], 1e-4 * (gout[0] + gout[4] + gout[8])) << i << " " << j;
      }
    ++checked;
  }
  EXPECT_EQ(checked, 500);
}

TEST_F(Redukce, ReducedAndRightAngledCells) {
  struct Case {
    float in[6];
    float want[6];
  };
  const Case cases[] = {
      // Lengths sorted, right angles kept.
      {{5.f, 3.f, 4.f, 90.f, 90.f, 90.f}, {3.f, 4.f, 5.f, 90.f, 90.f, 90.f}},
      // Already reduced (all angles obtuse, a < b < c): unchanged.
      {{4.f, 5.f, 6.f, 100.f, 105.f, 110.f}, {4.f, 5.f, 6.f, 100.f, 105.f, 110.f}},
      // The face-centred cube's primitive cell: 60 degrees at the boundary.
      {{3.f, 3.f, 3.f, 60.f, 60.f, 60.f}, {3.f, 3.f, 3.f, 60.f, 60.f, 60.f}},
  };
  for (const auto& c : cases) {
    float cell[6], t[9], id[9];
    copyvek(c.in, cell, 6);
    unitmat(t, 3);
    unitmat(id, 3);
    redukce(cell, t);
    for (int i = 0; i < 6; i++) EXPECT_NEAR(cell[i], c.want[i], 1e-4) << i;
    if (c.in[0] == c.want[0]) {
      for (int i = 0; i < 9; i++) EXPECT_EQ(t[i], id[i]);
    }
  }
}

// A noisy cell near the 60/120 degree boundaries, where the tolerant steps go round a cycle
// of equivalent cells: the reduction ends, with an integral unimodular T whose metric rule
// holds and a cell of the same volume.
TEST_F(Redukce, NoisyBoundaryCellEnds) {
  const double in[6] = {7.1055522, 10.0475683, 15.8866129, 161.562637, 102.924286, 89.9987183};
  float cell[6], t[9];
  for (int i = 0; i < 6; i++) cell[i] = static_cast<float>(in[i]);
  unitmat(t, 3);
  redukce(cell, t);
  double g[9], out[6], gout[9], tt[9];
  for (int i = 0; i < 6; i++) out[i] = cell[i];
  metric(in, g);
  metric(out, gout);
  for (int i = 0; i < 9; i++) {
    tt[i] = t[i];
    EXPECT_EQ(tt[i], std::round(tt[i]));
  }
  const double det = tt[0] * (tt[4] * tt[8] - tt[7] * tt[5]) - tt[3] * (tt[1] * tt[8] - tt[7] * tt[2]) +
                     tt[6] * (tt[1] * tt[5] - tt[4] * tt[2]);
  EXPECT_EQ(std::fabs(det), 1.);
  for (int i = 0; i < 3; i++) EXPECT_LT(out[i], 7.2) << i;  // the three short vectors of 7.105 A
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      double v = 0.;
      for (int k = 0; k < 3; k++)
        for (int l = 0; l < 3; l++) v += tt[k + 3 * i] * g[k + 3 * l] * tt[l + 3 * j];
      EXPECT_NEAR(v, gout[i + 3 * j], 1e-3) << i << " " << j;
    }
}

TEST_F(Redukce, ModulationVectorsFollowTheBasis) {
  // (5, 3, 4) orthogonal: the new a, b, c are the old b, c, a up to signs, so q = (0.1, 0.2,
  // 0.3) becomes (0.2, 0.3, 0.1) up to signs.
  const float in[6] = {5.f, 3.f, 4.f, 90.f, 90.f, 90.f};
  {
    setdim(4);
    float cell[6], t[16], q[9] = {0.1f, 0.2f, 0.3f}, qone[3] = {0.1f, 0.2f, 0.3f};
    copyvek(in, cell, 6);
    unitmat(t, 4);
    redukceq(cell, q, qone, t);
    const float want[3] = {0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 3; i++) {
      EXPECT_NEAR(std::fabs(q[i]), want[i], 1e-6);
      EXPECT_EQ(qone[i], q[i]);
    }
    EXPECT_EQ(t[15], 1.f);  // identity in the modulation block
    for (int i = 0; i < 3; i++) EXPECT_EQ(t[3 + 4 * i], 0.f);
  }
  {
    setdim(5);
    float cell[6], t[25], q[9] = {0.1f, 0.2f, 0.3f, 0.5f, 0.f, 0.f}, qone[3] = {0.7f, 0.8f, 0.9f};
    copyvek(in, cell, 6);
    unitmat(t, 5);
    redukceq(cell, q, qone, t);
    const float want[6] = {0.2f, 0.3f, 0.1f, 0.f, 0.f, 0.5f};
    for (int i = 0; i < 6; i++) EXPECT_NEAR(std::fabs(q[i]), want[i], 1e-6) << i;
    EXPECT_EQ(qone[0], 0.7f);
    EXPECT_EQ(qone[1], 0.8f);
    EXPECT_EQ(qone[2], 0.9f);
  }
}

}  // namespace
