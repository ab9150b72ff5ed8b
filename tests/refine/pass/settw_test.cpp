// Twin-related indices: by index closeness with the twin matrices, and by diffraction angles
// with the six overlap tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/model/phaseswitch.h"
#include "crystal/model/scal.h"
#include "crystal/model/twin.h"
#include "files/commands/keywordtables.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/konst.h"
#include "refine/commands/nactirefine.h"
#include "refine/refine.h"
#include "refine/pass/refloop.h"
#include "refine/sf/sfcalc.h"
#include "refine/model_scratch.h"

using namespace vorn;

namespace {

class SettwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modeltest::resetall();
    resetsymm();
    defaultrefine();
    metrics.NPhase = metrics.KPhase = 1;
    // A cubic cell of 5 A.
    for (int k = 1; k <= 3; ++k) metrics.SinThLCoef(k, 1, 1) = 0.25f / 25.f;
    atomy.LamAve = 1.f;
    refl.kdatb = 1;
    savephase();
  }
  void domains(int n) {
    twin.NTwin = twin.NFractions = n;
    for (int d = 1; d <= n; ++d) {
      twin.KPhaseTwin(d) = 1;
      for (int i = 1; i <= 3; ++i) twin.RTw(i, i, d) = twin.RTwInv(i, i, d) = 1.f;
    }
  }
  std::vector<int> column(int k) const { return {tw[6 * (k - 1)], tw[6 * (k - 1) + 1], tw[6 * (k - 1) + 2]}; }
  int tw[6 * MaxTwin] = {};
};

TEST_F(SettwTest, OneDomainKeepsTheIndices) {
  domains(1);
  const int ih[6] = {2, -1, 3, 0, 0, 0};
  int overlap = 7;
  settw(ih, tw, 1, overlap);
  EXPECT_EQ(column(1), (std::vector<int>{2, -1, 3}));
  EXPECT_EQ(overlap, 0);
}

TEST_F(SettwTest, IndexClosenessWithTheTwinMatrix) {
  domains(2);
  // Two-fold axis along [110]: (h, k, l) of domain 1 is (k, h, -l) in domain 2.
  const float r[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) twin.RTw.data()[9 + k] = twin.RTwInv.data()[9 + k] = r[k];
  const int ih[6] = {3, 1, 2, 0, 0, 0};
  int overlap = 0;
  settw(ih, tw, 1, overlap);
  EXPECT_EQ(column(1), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(column(2), (std::vector<int>{1, 3, -2}));
  // Indexed in domain 2, the same spot.
  const int ih2[6] = {1, 3, -2, 0, 0, 0};
  settw(ih2, tw, 2, overlap);
  EXPECT_EQ(column(1), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(column(2), (std::vector<int>{1, 3, -2}));
  // Not overlapped: only the own domain.
  settw(ih, tw, -1, overlap);
  EXPECT_EQ(column(1), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(tw[6], 999);
  // A twin matrix that does not bring the spot onto a lattice point (h/2).
  for (int i = 1; i <= 3; ++i) twin.RTw(i, i, 2) = 0.5f;
  for (int k = 1; k <= 3; ++k)
    for (int i = 1; i <= 3; ++i) if (i != k) twin.RTw(i, k, 2) = 0.f;
  settw(ih, tw, 1, overlap);
  EXPECT_EQ(tw[6], 999);
}

// Domain 2 seen on the diffractometer at theta0 + dtheta and elevation dphi above domain 1,
// reflection (1, 0, 0) of domain 1 at theta0 = 10 degrees (lambda 1 A).
TEST_F(SettwTest, AnglesTable) {
  struct Case {
    float dtheta, dphi;
    bool contributes;
    int overlap;
  };
  const Case cases[] = {
      {0.05f, 0.f, true, 0},   // full overlap
      {0.2f, 0.f, false, 1},   // beyond full, inside partial: random overlap
      {0.6f, 0.f, false, 0},   // beyond partial: separate
      {0.f, 0.4f, true, 0},    // vertical, weight sin 10 / sin 10 = 1
      {0.f, 0.6f, false, 1},
      {0.f, 5.5f, false, 0},
  };
  domains(2);
  twinc.CheckRan = 1;
  for (const Case& c : cases) {
    twinc.RanMat.fill(0.f);
    const float len0 = 2.f * std::sin(10.f / kToDegF);
    // Domain 1: h along y (azimuth 0, elevation 0).
    twinc.RanMat(2, 1, 1) = len0;
    twinc.RanMat(1, 2, 1) = twinc.RanMat(3, 3, 1) = 1.f;
    const float len = 2.f * std::sin((10.f + c.dtheta) / kToDegF), el = c.dphi / kToDegF;
    twinc.RanMat(2, 1, 2) = len * std::cos(el);
    twinc.RanMat(3, 1, 2) = len * std::sin(el);
    twinc.RanMat(1, 2, 2) = twinc.RanMat(3, 3, 2) = 1.f;
    const int ih[6] = {1, 0, 0, 0, 0, 0};
    int overlap = -1;
    settw(ih, tw, 1, overlap);
    EXPECT_EQ(column(1), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(tw[6] != 999, c.contributes) << c.dtheta << " " << c.dphi;
    EXPECT_EQ(overlap, c.overlap) << c.dtheta << " " << c.dphi;
  }
}

}  // namespace
