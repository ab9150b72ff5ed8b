#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "crystal/metrics/refmaketrmat.h"
#include "crystal/model/metrics.h"
#include "platform/maths/matrixcheck.h"
#include "platform/maths/products.h"

using namespace vorn;

using matrixcheck::apply;
using matrixcheck::expectnear;

// Hexagonal cell a = 2, c = 3: M = ((2, -1, 0), (0, sqrt 3, 0), (0, 0, 3)) by rows.
TEST(Refmaketrmat, BuildsARightHandedLocalFrame) {
  resetmetrics();
  const float h = std::sqrt(3.0f);
  const float orth[9] = {2, 0, 0, -1, h, 0, 0, 0, 3};
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) metrics.OrthoMat(i, j, 1, 1) = orth[(j - 1) * 3 + i - 1];
  const float u[3] = {1, 0, 0}, v[3] = {0, 0, 1};
  struct Axes {
    int i1, i2;
  };
  const Axes axes[] = {{1, 2}, {2, 1}, {1, 3}, {3, 1}, {2, 3}, {3, 2}};
  for (const Axes& ax : axes) {
    float tm[9], tmi[9];
    refmaketrmat(u, v, ax.i1, ax.i2, tm, tmi);
    // u along axis i1 with its length 2 A, v (length 3 A, perpendicular to u) along axis i2.
    const auto tu = apply(tm, {1, 0, 0}), tv = apply(tm, {0, 0, 1});
    std::vector<float> eu(3, 0.0f), ev(3, 0.0f);
    eu[ax.i1 - 1] = 2;
    ev[ax.i2 - 1] = 3;
    expectnear(tu, eu, 1e-5f);
    expectnear(tv, ev, 1e-5f);
    // tm M^-1 is a proper rotation: the frame is right-handed for every order of the axes.
    // b = (-1, sqrt 3, 0) in Cartesian: its image has length 2 and the determinant is +1.
    const auto tb = apply(tm, {0, 1, 0});
    EXPECT_NEAR(tb[0] * tb[0] + tb[1] * tb[1] + tb[2] * tb[2], 4.0f, 1e-4f);
    const float det = tu[0] * (tb[1] * tv[2] - tb[2] * tv[1]) -
                      tu[1] * (tb[0] * tv[2] - tb[2] * tv[0]) +
                      tu[2] * (tb[0] * tv[1] - tb[1] * tv[0]);
    EXPECT_NEAR(det, 6 * h, 1e-3f) << ax.i1 << ax.i2;  // +det M, the cell volume
    float prod[9];
    multm(tmi, tm, prod, 3, 3, 3);
    expectnear(std::vector<float>(prod, prod + 9), {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1e-5f);
  }
  resetmetrics();
}
