// The metric test of symmetry operators: R G* R^T = G* for the rotations that fit the cell and
// the modulation vector, a failure for those that do not.
#include "crystal/metrics/symmkeepsmetric.h"

#include <gtest/gtest.h>

#include "crystal/basic.h"
#include "crystal/metrics/setmet.h"
#include "crystal/sitesetup.h"

using namespace vorn;

TEST(SymmKeepsMetric, OperatorsAgainstCellsAndVectors) {
  struct Case {
    int ndim;
    float cell[6];
    float q[3];
    const char* op;
    bool keeps;
  };
  const Case cases[] = {
      {3, {5.f, 5.f, 7.f, 90.f, 90.f, 90.f}, {}, "-y x z", true},
      {3, {5.f, 5.1f, 7.f, 90.f, 90.f, 90.f}, {}, "-y x z", false},
      {3, {5.f, 5.f, 7.f, 90.f, 90.f, 120.f}, {}, "-y x-y z", true},
      {3, {5.f, 5.f, 7.f, 90.f, 90.f, 90.f}, {}, "-y x-y z", false},
      {3, {5.f, 6.f, 7.f, 90.f, 101.f, 90.f}, {}, "-x y -z", true},
      {3, {5.f, 6.f, 7.f, 90.f, 101.f, 90.f}, {}, "-x -y z", false},
      {3, {4.f, 4.f, 4.f, 90.f, 90.f, 90.f}, {}, "z x y", true},
      // The internal row must carry q onto -q (or q) of the operator.
      {4, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, {0.f, 0.f, 0.3f}, "-x1 x2 x3 x4", true},
      {4, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, {0.f, 0.f, 0.3f}, "x1 x2 -x3 -x4", true},
      {4, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, {0.f, 0.f, 0.3f}, "x1 x2 -x3 x4", false},
      {4, {5.f, 6.f, 7.f, 90.f, 90.f, 90.f}, {0.2f, 0.f, 0.3f}, "-x1 x2 x3 -x4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    sitesreset(c.ndim);
    modul.QVec(1, 1, 1, 1) = c.q[0];
    modul.QVec(2, 1, 1, 1) = c.q[1];
    modul.QVec(3, 1, 1, 1) = c.q[2];
    sitescell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    ASSERT_TRUE(sitesop(c.ndim == 3 ? "x y z" : "x1 x2 x3 x4"));
    ASSERT_TRUE(sitesop(c.op));
    EXPECT_TRUE(symmkeepsmetric(&symm.SymmRot(1, 1, 1, 1)));
    EXPECT_EQ(symmkeepsmetric(&symm.SymmRot(1, 2, 1, 1)), c.keeps);
    EXPECT_EQ(symmmetricbreaker(), c.keeps ? 0 : 2);
  }
}
