// General sections: the frame is orthonormal in the cell metric, the grid follows scope,
// step and shift, bad planes are refused, and the proposed steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "contour/sections/conmakegensection.h"
#include "contour/contour.h"
#include "contour/sections/trpor.h"
#include "crystal/model/comp.h"
#include "crystal/model/commen.h"
#include "crystal/metrics/setmet.h"
#include "platform/messages/console.h"
#include "crystal/model/metrics.h"
#include "crystal/model/modul.h"
#include "platform/blocks/units.h"

using namespace vorn;

namespace {

// Builds planes through three points and checks the frame, the grid and the refusals of
// conmakegensection, then the steps proposed by congensectionstep. The cell comes first, because
// it resets the shared blocks and sets up the metric by which lengths and angles are measured; the
// plane is then laid into conplane. From these conmakegensection fills obrez with the axes and
// origin and mapy with the grid, and prevod converts points with them.
void cell(float a, float b, float c, float al, float be, float ga) {
  resetmetrics();
  resetmodul();
  resetcomp();
  resetcommen();
  resetunits();
  resetcontour();
  const float p[6] = {a, b, c, al, be, ga};
  for (int i = 1; i <= 6; ++i) metrics.CellDir(i, 1, 1) = p[i - 1];
  // Needs the cell parameters in CellDir, so it follows the loop that fills them.
  setmet(0);
  for (int i = 1; i <= 6; ++i) mapy.AxisOrder(i) = i;
}

// Row k of p is point k, while PlanePoint takes the coordinate first and the point second. The
// shift is the distance from the grid corner to point 1 along the section axes.
void plane(const float (&p)[3][3], float step, const float (&scope)[3], const float (&shift)[3]) {
  for (int k = 1; k <= 3; ++k) {
    for (int i = 1; i <= 3; ++i) conplane.PlanePoint(i, k) = p[k - 1][i - 1];
    conplane.PlaneScope(k) = scope[k - 1];
    conplane.PlaneShift(k) = shift[k - 1];
  }
  conplane.PlaneStep = step;
}

}  // namespace

TEST(GenSection, FrameIsOrthonormalInTheCellMetric) {
  // An oblique cell, so that axes orthonormal only in cell fractions would fail the test.
  cell(5.f, 6.f, 7.f, 80.f, 95.f, 105.f);
  const float p[3][3] = {{0.1f, 0.2f, 0.3f}, {0.6f, 0.3f, 0.2f}, {0.2f, 0.7f, 0.5f}};
  plane(p, 0.05f, {2.f, 3.f, 0.f}, {1.f, 1.5f, 0.f});
  ASSERT_TRUE(conmakegensection());
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // The scalar product of axes i and j through the metric tensor, since the columns of
      // SecToCryst are in cell fractions.
      double s = 0.;
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
          s += obrez.SecToCryst(a, i) * metrics.MetricDir(a, b, 1, 1) * obrez.SecToCryst(b, j);
      EXPECT_NEAR(s, i == j ? 1. : 0., 1e-6) << i << " " << j;
      // scaled axes are the step long
      EXPECT_NEAR(obrez.SecAxis(j, i), 0.05f * obrez.SecToCryst(j, i), 1e-7f);
    }
  // e1 along point 2 - point 1, e3 right-handed: (e1 x e2) . e3 > 0 in Cartesian space
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = p[1][i] - p[0][i];
  // Parallel vectors have proportional components, so the cross-multiplied difference vanishes
  // whatever the length of d.
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(obrez.SecToCryst(i, 1) * d[0] - d[i - 1] * obrez.SecToCryst(1, 1), 0., 1e-6);
  float det = 0.f;
  {
    // The determinant is taken in cell fractions; going over to Cartesian axes multiplies it by
    // the positive cell volume, so its sign is the same.
    const auto& m = obrez.SecToCryst;
    det = m(1, 1) * (m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3)) - m(1, 2) * (m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3)) +
          m(1, 3) * (m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2));
  }
  EXPECT_GT(det, 0.f);
  // Grid: 41 x 61 x 1 points, point 1 at local (0, 0, 0).
  EXPECT_EQ(mapy.NxCalc(1), 41);
  // Scope over step plus one: 3 / 0.05 + 1 = 61, and 2 / 0.05 + 1 = 41 above; a scope of 0 gives
  // the single third layer. The limits run from -shift = -1.5 to -1.5 + 3 = 1.5.
  EXPECT_EQ(mapy.NxCalc(2), 61);
  EXPECT_EQ(mapy.NxCalc(3), 1);
  EXPECT_FLOAT_EQ(mapy.XMinCalc(2), -1.5f);
  EXPECT_NEAR(mapy.XMaxCalc(2), 1.5f, 1e-5f);
  // Switches prevod to the section frame; without it the points would only be permuted by
  // AxisOrder.
  zaklc.GenSect = 1;
  float loc[3], back[3];
  const float p1[3] = {p[0][0], p[0][1], p[0][2]};
  prevod(0, p1, loc);
  for (float v : loc) EXPECT_NEAR(v, 0.f, 1e-6f);
  // The first grid point is the origin, at local (-shift).
  const float o[3] = {obrez.SecOrigin(1), obrez.SecOrigin(2), obrez.SecOrigin(3)};
  prevod(0, o, loc);
  EXPECT_NEAR(loc[0], -1.f, 1e-5f);
  EXPECT_NEAR(loc[1], -1.5f, 1e-5f);
  prevod(1, loc, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], o[i], 1e-6f);
}

TEST(GenSection, BadPlanesAreRefused) {
  cell(5.f, 6.f, 7.f, 80.f, 95.f, 105.f);
  struct Case {
    float p[3][3];
    float step;
    float scope[3];
    const char* what;
  } cases[] = {
      {{{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}}, 0.05f, {2, 2, 0}, "1 = 2"},
      {{{0.1f, 0.2f, 0.3f}, {0.5f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.3f}}, 0.05f, {2, 2, 0}, "1 = 3"},
      {{{0.1f, 0.2f, 0.3f}, {0.3f, 0.3f, 0.3f}, {0.7f, 0.5f, 0.3f}}, 0.05f, {2, 2, 0}, "collinear"},
      {{{0.1f, 0.2f, 0.3f}, {0.6f, 0.3f, 0.2f}, {0.2f, 0.7f, 0.5f}}, 0.05f, {0.02f, 2, 0}, "n(1) = 1"},
      {{{0.1f, 0.2f, 0.3f}, {0.6f, 0.3f, 0.2f}, {0.2f, 0.7f, 0.5f}}, 5.f, {2, 2, 0}, "n(2) = 1"},
      {{{0.1f, 0.2f, 0.3f}, {-1111, -1111, -1111}, {-1111, -1111, -1111}}, 0.05f, {2, 2, 0}, "undefined"},
  };
  // The collinear case has differences (0.2, 0.1, 0) and (0.6, 0.3, 0), one three times the other.
  // A scope of 0.02 at step 0.05, or of 2 at step 5, leaves one point on an axis and so no plane
  // to draw.
  for (const Case& c : cases) {
    plane(c.p, c.step, c.scope, {1, 1, 0});
    consolecapturestart();
    // Queued before the call, so that a prompt after the message would find its answer.
    consolesetinput("\n");
    EXPECT_FALSE(conmakegensection()) << c.what;
    const std::string out = consolecapturestop();
    EXPECT_NE(out.find("the plane isn't properly defined"), std::string::npos) << c.what;
  }
}

TEST(GenSection, ProposedSteps) {
  // Right angles and edges of 10, 20 and 30 make each candidate step simply the edge times Dx.
  cell(10.f, 20.f, 30.f, 90.f, 90.f, 90.f);
  struct Case {
    float dx[3];
    bool model;
    float step;
  } cases[] = {
      {{1.f / 30.f, 0.1f, 0.1f}, false, 0.3f},  // 10/30 = 0.333 -> 0.3
      {{0.1f, 0.1f, 0.1f}, false, 1.f},         // 1, 2, 3 capped at 1
      {{0.2f, 0.1f, 0.1f}, false, 1.f},
      {{0.0007f, 0.1f, 0.1f}, false, 0.01f},    // 0.007 raised to 0.01
      {{0.0046f, 0.1f, 0.1f}, false, 0.05f},    // 0.046 -> 0.05
      {{0.1f, 0.1f, 0.1f}, true, 0.05f},
  };
  for (const Case& c : cases) {
    for (int k = 1; k <= 3; ++k) mapy.Dx(k) = c.dx[k - 1];
    // The smallest candidate counts, rounded to one digit and kept within 0.01 and 1: for Dx =
    // 0.0046, 0.1, 0.1 they are 0.046, 2 and 3, giving 0.05. With model set, the Dx that gave 1
    // before give 0.05.
    EXPECT_NEAR(congensectionstep(c.model), c.step, 1e-6f) << c.dx[0];
  }
}
